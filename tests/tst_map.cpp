// The map window: made on first use from the game menu, the route following a real game, the
// cities without a place, the city under the pointer with its tooltip, zoom and pan over the
// cached dots, the picture and the window's remembered place.

#include "gamefixture.h"
#include "map/kvel_04_map.h"
#include "core/cityfacts.h"
#include "map/mapcanvas.h"
#include "map/mapprojection.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Places of the fixture's cities; Калуга is known without a place, Курск not at all.
QStringList fixtureFacts()
{
    return {u"; population and places"_s,
            u"1|Москва|12506468|55.7522|37.6156"_s,   u"1|Архангельск|350985|64.5401|40.5433"_s,
            u"1|Калуга|332039"_s,                     u"1|Астрахань|520339|46.3497|48.0408"_s,
            u"2|Ницца|342669|43.7031|7.2661"_s,       u"1|Новосибирск|1612833|55.0415|82.9346"_s,
            u"3|Анкона|101997|43.5942|13.5033"_s,     u"2|Тулон|171953|43.1167|5.9333"_s,
            u"1|Тверь|425072|56.8584|35.9006"_s,      u"1|Рязань|539290|54.6269|39.6916"_s,
            u"1|Пермь|1048005|58.0105|56.2502"_s,     u"36|Сидней|4627345|-33.8678|151.2073"_s};
}

struct MapGame : GameFixture {
    MapGame() : GameFixture(fixtureCountries(), fixtureCities(), Load::Later)
    {
        writeListFile(path(u"CityFacts.txt"_s), fixtureFacts());
        Form1->Timer1Timer();
    }
};

// "number name P|C" of every stop on the map.
QStringList routeText()
{
    QStringList out;
    for (const MapStop& stop : Form4->Map->route())
        out << u"%1 %2 %3"_s.arg(stop.number).arg(stop.name, stop.byPlayer ? u"P"_s : u"C"_s);
    return out;
}

int factIndex(const QString& city)
{
    const CityFacts& facts = Form1->Lists().Facts();
    for (int i = 0; i < facts.count(); ++i)
        if (facts.at(i).city == city)
            return i;
    return -1;
}

QPointF onScreen(double latitude, double longitude)
{
    return Form4->Map->toWidget(MapProjection::project(latitude, longitude));
}

}   // namespace

class TestMap : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void mapIsMadeOnFirstUseFromTheGameMenu();
    void mapOpenedBeforeTheListsLoadGetsTheWorldAfterwards();
    void aGameOfTwoPlayersNamesThePlayers();
    void routeFollowsTheGameAndClearsAtStart();
    void mapOpenedMidGameShowsTheMovesSoFar();
    void citiesWithoutAPlaceAreListed();
    void hoverFindsTheNearestCityOnly_data();
    void hoverFindsTheNearestCityOnly();
    void routePointsComeBeforeTheDotsTheyCover();
    void toolTipNamesCountryRegionAndPopulation();
    void zoomKeepsThePointUnderThePointer();
    void keysDoubleClickAndDrag();
    void dotsAreDrawnOncePerZoomLevel();
    void pictureIsWrittenOrTheReasonShown();
    void windowRemembersItsPlace();
};

void TestMap::mapIsMadeOnFirstUseFromTheGameMenu()
{
    MapGame game;
    QVERIFY(!Form4);   // nothing made at start-up
    QAction* item = Form1->N_Map;
    QVERIFY(Form1->N_Game->actions().contains(item));
    QCOMPARE(item->text().remove(u'&'), u"Карта"_s);   // as it reads, the mnemonic aside
    item->trigger();
    QVERIFY(Form4);
    TForm4* first = Form4;
    QCOMPARE(Form4->windowTitle(), u"Карта"_s);
    QVERIFY(Form4->isVisible());
    QCOMPARE(Form4->windowModality(), Qt::NonModal);
    QVERIFY(Form4->isWindow());
    QCOMPARE(Form4->Map->cityCount(), fixtureFacts().size() - 1);
    QVERIFY(Form4->Map->outlineCount() > 250);   // the bundled countries
    Form4->close();
    item->trigger();
    QCOMPARE(Form4, first);   // kept, not made again
    QVERIFY(Form4->isVisible());
}

void TestMap::mapOpenedBeforeTheListsLoadGetsTheWorldAfterwards()
{
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    writeListFile(game.path(u"CityFacts.txt"_s), fixtureFacts());
    Form1->N_MapClick();   // the menu works before the first tick
    QCOMPARE(Form4->Map->cityCount(), 0);
    Form1->Timer1Timer();
    QTRY_COMPARE(Form4->Map->cityCount(), fixtureFacts().size() - 1);
    game.start();
    game.play(u"Москва"_s);
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s}));
}

void TestMap::routeFollowsTheGameAndClearsAtStart()
{
    MapGame game;
    Form1->N_MapClick();
    game.start();
    QVERIFY(routeText().isEmpty());
    game.play(u"Москва"_s);
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s}));
    QCOMPARE(Form4->Map->route().first().at, MapProjection::project(55.7522, 37.6156));
    game.play(u"Калуга"_s);   // known, but without a place: numbered on, not drawn
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s, u"4 Астрахань C"_s}));
    Form4->close();           // a closed map still follows the game
    game.play(u"Новосибирск"_s);   // the program answers Курск, which has no facts
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s, u"4 Астрахань C"_s,
                                       u"5 Новосибирск P"_s}));
    QCOMPARE(Form4->unmappedCities(), (QStringList{u"Калуга"_s, u"Курск"_s}));

    Form1->SB_stopClick();    // the last game's route stays
    QCOMPARE(game.answerer.messages().size(), 1);
    QCOMPARE(Form4->Map->route().size(), 4);
    QCOMPARE(Form4->unmappedCities(), (QStringList{u"Калуга"_s, u"Курск"_s}));

    game.start();
    QVERIFY(Form4->Map->route().isEmpty());
    QVERIFY(Form4->unmappedCities().isEmpty());
    QVERIFY(Form4->Label_Unmapped->isHidden());
}

// In a game of two players the route's sides are the two players, in the legend and the tooltips.
void TestMap::aGameOfTwoPlayersNamesThePlayers()
{
    MapGame game;
    Form1->findChild<QAction*>(u"N_SecondPlayer"_s)->trigger();
    Form1->N_MapClick();
    game.start();
    game.play(u"Москва"_s);
    game.play(u"Архангельск"_s);
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s}));
    QCOMPARE(Form4->Map->route().last().side, u"Игрок 2"_s);
    QVERIFY(Form4->cityToolTip(factIndex(u"Архангельск"_s)).contains(u"Ход 2: Игрок 2"_s));
    QVERIFY(Form4->cityToolTip(factIndex(u"Москва"_s)).contains(u"Ход 1: Игрок 1"_s));
}

void TestMap::mapOpenedMidGameShowsTheMovesSoFar()
{
    MapGame game;
    game.start();
    game.play(u"Москва"_s);
    game.play(u"Калуга"_s);
    QCOMPARE(game.moves(), 4);
    QVERIFY(!Form4);
    Form1->N_MapClick();
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s, u"4 Астрахань C"_s}));
    QCOMPARE(Form4->unmappedCities(), QStringList{u"Калуга"_s});
    game.play(u"Ницца"_s);   // and goes on from there
    QCOMPARE(Form4->Map->route().size(), 5);
    QCOMPARE(Form4->Map->route().at(3).name, u"Ницца"_s);
    QCOMPARE(Form4->Map->route().at(3).number, 5);
}

void TestMap::citiesWithoutAPlaceAreListed()
{
    MapGame game;
    Form1->N_MapClick();
    game.start();
    game.play(u"Москва"_s);
    game.play(u"Калуга"_s);
    Form1->CB_Yes_777->setChecked(true);
    game.play(u"Нарния"_s);   // trust mode takes it; the program has nothing on Я and loses
    QCOMPARE(game.answerer.messages().size(), 1);
    QCOMPARE(Form4->unmappedCities(), (QStringList{u"Калуга"_s, u"Нарния"_s}));
    QVERIFY(Form4->Label_Unmapped->isVisible());
    QCOMPARE(Form4->Label_Unmapped->text(), u"нет на карте: Калуга, Нарния"_s);
    QCOMPARE(Form4->Map->route().size(), 3);
}

void TestMap::hoverFindsTheNearestCityOnly_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QPointF>("offset");   // pixels from the place
    QTest::addColumn<QString>("city");     // empty: nothing there
    QTest::newRow("on Сидней") << 1.0 << -33.8678 << 151.2073 << QPointF(0, 0) << u"Сидней"_s;
    QTest::newRow("near Сидней") << 1.0 << -33.8678 << 151.2073 << QPointF(3, -3) << u"Сидней"_s;
    QTest::newRow("too far from Сидней") << 1.0 << -33.8678 << 151.2073 << QPointF(12, 0) << QString();
    QTest::newRow("open ocean") << 1.0 << -45.0 << -130.0 << QPointF(0, 0) << QString();
    QTest::newRow("Москва among its neighbours") << 8.0 << 55.7522 << 37.6156 << QPointF(2, 1) << u"Москва"_s;
    QTest::newRow("Тверь, not Москва") << 8.0 << 56.8584 << 35.9006 << QPointF(-2, 2) << u"Тверь"_s;
}

void TestMap::hoverFindsTheNearestCityOnly()
{
    QFETCH(double, zoom);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QPointF, offset);
    QFETCH(QString, city);
    MapGame game;
    Form1->N_MapClick();
    Form4->resize(900, 520);
    const QPointF place = onScreen(latitude, longitude);
    Form4->Map->zoomAt(place, zoom);
    QCOMPARE(Form4->Map->zoom(), zoom);
    const int found = Form4->Map->cityAt(onScreen(latitude, longitude) + offset);
    QCOMPARE(found >= 0 ? Form1->Lists().Facts().at(found).city : QString(), city);
}

// A point of the route covers the grey dots under it: the pointer on it finds the route's city,
// even where another city lies nearer.
void TestMap::routePointsComeBeforeTheDotsTheyCover()
{
    MapGame game;
    Form1->N_MapClick();
    Form4->resize(900, 520);
    const QPointF tver = onScreen(56.8584, 35.9006), moscow = onScreen(55.7522, 37.6156);
    QVERIFY(QLineF(tver, moscow).length() < 5);   // a few pixels apart at the whole world
    QCOMPARE(Form1->Lists().Facts().at(Form4->Map->cityAt(tver)).city, u"Тверь"_s);
    game.start();
    game.play(u"Москва"_s);
    QCOMPARE(Form1->Lists().Facts().at(Form4->Map->cityAt(tver)).city, u"Москва"_s);
    // Away from the route's points the dots answer as before.
    QCOMPARE(Form1->Lists().Facts().at(Form4->Map->cityAt(onScreen(-33.8678, 151.2073))).city, u"Сидней"_s);
    Form4->Map->zoomAt(moscow, 16.0);
    QCOMPARE(Form1->Lists().Facts().at(Form4->Map->cityAt(onScreen(56.8584, 35.9006))).city, u"Тверь"_s);
}

void TestMap::toolTipNamesCountryRegionAndPopulation()
{
    MapGame game;
    Form1->N_MapClick();
    game.start();
    game.play(u"Москва"_s);
    // The hover must not move the city table's current record: the game's moves rely on it.
    const int current = Form1->Lists().MemTableEh_T->currentRow();
    QCOMPARE(Form4->cityToolTip(factIndex(u"Москва"_s)),
             u"Москва\nСтрана: Россия\nРегион: столица\nНаселение: 12\u00A0506\u00A0468\nХод 1: Игрок"_s);
    QCOMPARE(Form4->cityToolTip(factIndex(u"Архангельск"_s)),
             u"Архангельск\nСтрана: Россия\nРегион: порт\nНаселение: 350\u00A0985\nХод 2: Программа"_s);
    QCOMPARE(Form4->cityToolTip(factIndex(u"Ницца"_s)), u"Ницца\nСтрана: Франция\nНаселение: 342\u00A0669"_s);
    // A country the country list does not know, a city the city list does not know.
    QCOMPARE(Form4->cityToolTip(factIndex(u"Сидней"_s)), u"Сидней\nНаселение: 4\u00A0627\u00A0345"_s);
    QCOMPARE(Form1->Lists().MemTableEh_T->currentRow(), current);
    QVERIFY(Form4->cityToolTip(-1).isEmpty());

    // The pointer resting on Сидней shows its tooltip, resting on open sea shows none.
    Form4->resize(900, 520);
    const QPoint sydney = onScreen(-33.8678, 151.2073).toPoint() + QPoint(2, 1);
    QHelpEvent onSydney(QEvent::ToolTip, sydney, Form4->Map->mapToGlobal(sydney));
    QApplication::sendEvent(Form4->Map, &onSydney);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Form4->cityToolTip(factIndex(u"Сидней"_s)));
    const QPoint sea = onScreen(-50, -120).toPoint();
    QHelpEvent onSea(QEvent::ToolTip, sea, Form4->Map->mapToGlobal(sea));
    QApplication::sendEvent(Form4->Map, &onSea);
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(Form4->cityToolTip(Form1->Lists().Facts().count()).isEmpty());

    // The region is read afresh: an edit of the city list shows at the next hover.
    MemTable* cities = Form1->Lists().MemTableEh_T;
    cities->setFiltered(false);
    QVERIFY(cities->locate(u"CITY", u"Ницца"_s, MemTable::CaseInsensitive));
    cities->edit();
    cities->setValue(u"NOTE", u"Лазурный берег"_s);
    cities->post();
    cities->setFiltered(true);
    QVERIFY(Form4->cityToolTip(factIndex(u"Ницца"_s)).contains(u"\nРегион: Лазурный берег\n"_s));
}

void TestMap::zoomKeepsThePointUnderThePointer()
{
    MapGame game;
    Form1->N_MapClick();
    Form4->resize(900, 520);
    MapCanvas* map = Form4->Map;
    const QPointF pointer(610, 140);
    const QPointF under = map->toPlane(pointer);
    map->zoomAt(pointer, 3.0);
    QCOMPARE(map->zoom(), 3.0);
    QVERIFY(QLineF(map->toPlane(pointer), under).length() < 1e-9);

    QWheelEvent wheel(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &wheel);
    QCOMPARE(map->zoom(), 3.0 * 1.25);
    QVERIFY(QLineF(map->toPlane(pointer), under).length() < 1e-9);

    map->zoomAt(pointer, 1000.0);   // bounded both ways
    QCOMPARE(map->zoom(), MapCanvas::kMaxZoom);
    map->zoomAt(pointer, 1e-6);
    QCOMPARE(map->zoom(), 1.0);
}

void TestMap::keysDoubleClickAndDrag()
{
    MapGame game;
    Form1->N_MapClick();
    Form4->resize(900, 520);
    MapCanvas* map = Form4->Map;
    QTest::keyClick(map, Qt::Key_Plus);
    QCOMPARE(map->zoom(), 1.25);
    QTest::keyClick(map, Qt::Key_Plus);
    QTest::keyClick(map, Qt::Key_Minus);
    QCOMPARE(map->zoom(), 1.25);

    const QPointF before = map->centre();
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(map, QPoint(440, 280));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(440, 280));
    const QPointF moved = (before - map->centre()) * map->scale();
    QVERIFY2(QLineF(moved, QPointF(40, -20)).length() < 1e-6, qPrintable(u"%1,%2"_s.arg(moved.x()).arg(moved.y())));

    QTest::keyClick(map, Qt::Key_Home);
    QCOMPARE(map->zoom(), 1.0);
    QCOMPARE(map->centre(), MapProjection::worldBounds().center());
    map->zoomAt(QPointF(100, 100), 4.0);
    QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(map->zoom(), 1.0);
}

void TestMap::dotsAreDrawnOncePerZoomLevel()
{
    MapGame game;
    Form1->N_MapClick();
    Form4->resize(900, 520);
    MapCanvas* map = Form4->Map;
    map->zoomAt(QPointF(450, 200), 4.0);
    map->grab();
    const int renders = map->layerRenders();
    for (int i = 0; i < 10; ++i) {   // small pans move the cached image
        map->panBy(QPointF(i % 2 ? 12 : -9, 5));
        map->grab();
    }
    QCOMPARE(map->layerRenders(), renders);
    map->panBy(QPointF(-map->width(), 0));   // a whole view away: drawn anew
    map->grab();
    QCOMPARE(map->layerRenders(), renders + 1);
    map->zoomAt(QPointF(450, 200), 1.25);    // another zoom level: drawn anew
    map->grab();
    QCOMPARE(map->layerRenders(), renders + 2);

    // The dots are where the cities are: a dot's pixel differs from the sea next to it.
    map->showWholeWorld();
    const QImage picture = map->grab().toImage();
    const QPoint sydney = onScreen(-33.8678, 151.2073).toPoint();
    QVERIFY(picture.pixel(sydney) != picture.pixel(sydney + QPoint(0, 12)));
}

void TestMap::pictureIsWrittenOrTheReasonShown()
{
    MapGame game;
    Form1->N_MapClick();
    Form4->resize(700, 450);
    game.start();
    game.play(u"Москва"_s);
    const QString path = game.path(u"карта.png"_s);
    QVERIFY(Form4->savePicture(path));
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    // The map alone: as large as the map, no strip of the bar below it.
    QCOMPARE(picture.size(), Form4->Map->size() * Form4->Map->devicePixelRatio());

    // A folder that is not there: a message with the reason, and the earlier picture is intact.
    const QString nowhere = game.path(u"нет-такой-папки/карта.png"_s);
    QVERIFY(!Form4->savePicture(nowhere));
    QCOMPARE(game.answerer.messages().size(), 1);
    QVERIFY2(game.answerer.messages().first().startsWith(u"Не удалось сохранить картинку\n"_s),
             qPrintable(game.answerer.messages().first()));
    QVERIFY(game.answerer.messages().first().contains(u"нет-такой-папки"_s));
    QVERIFY(!QImage(path).isNull());
}

void TestMap::windowRemembersItsPlace()
{
    MapGame game;   // its own settings folder
    Form1->N_MapClick();
    // Beside the main window the first time, where the screen has room for it.
    const QRect free = Form1->screen()->availableGeometry();
    if (free.right() - Form1->frameGeometry().right() >= 600)
        QVERIFY(Form4->frameGeometry().left() > Form1->frameGeometry().right());
    QVERIFY(free.contains(Form4->geometry().topLeft()));
    QVERIFY(Form4->width() <= free.width() && Form4->height() <= free.height());

    Form4->setGeometry(140, 160, 640, 380);
    QTRY_COMPARE(Form4->size(), QSize(640, 380));
    const QRect placed = Form4->geometry();
    Form4->close();
    delete Form4;   // as at the end of a run
    QVERIFY(!Form4);
    Form1->N_MapClick();
    QCOMPARE(Form4->geometry().size(), placed.size());
    QCOMPARE(Form4->geometry().topLeft(), placed.topLeft());

    // Closed with the program while open: remembered too.
    Form4->setGeometry(150, 170, 600, 360);
    QTRY_COMPARE(Form4->size(), QSize(600, 360));
    delete Form4;
    Form1->N_MapClick();
    QCOMPARE(Form4->geometry(), QRect(150, 170, 600, 360));
}

QTEST_MAIN(TestMap)
#include "tst_map.moc"
