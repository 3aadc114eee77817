// The main window's arrangement: texts, fonts, colours, places, keyboard order, menu and button
// pictures, and the pie gauge.

#include "gamefixture.h"
#include "widgets/piegauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// QCOMPARE on these is exact, component by component, so a shade that is one step off fails the
// test.
const QColor kPanel(192, 217, 217);
const QColor kMoneyGreen(192, 220, 192);
const QColor kNavy(0, 0, 128);

// Gets the text colour from the palette, under the role that fits the kind of widget: Text for
// line edits, combo boxes and tables, ButtonText for buttons, WindowText for what remains, such as
// labels.
QColor textColor(const QWidget* w)
{
    // A check box is a QAbstractButton too, so it is excluded by hand and falls through to
    // WindowText; without that its colour would be looked up under the push button's role.
    const QPalette::ColorRole role =
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QTableWidget*>(w)
            ? QPalette::Text
            : qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) ? QPalette::ButtonText
                                                                                             : QPalette::WindowText;
    return w->palette().color(role);
}

}   // namespace

// Apart from the first and last tests, which make their own objects, each test builds a
// GameFixture on its stack, so no game state is carried from one test or data row to the next.
class TestGameWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row. The test's locals are gone
    // by then, so a window still modal here was left behind by the test itself.
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void captionClientAreaAndTimers();
    // Qt Test pairs the two by the "_data" suffix: this one fills the table, then
    // controlTextsAndFonts runs once for each row. Renaming one without the other breaks the link.
    void controlTextsAndFonts_data();
    void controlTextsAndFonts();
    void placesAndSizes();
    void coloursAndGrid();
    void keyboardOrderAndFirstFocus();
    void menu();
    void buttonPicturesHaveADisabledVariant();
    void spinEditStepsAndKeepsFreeText();
    void wordEntryKeepsNoList();
    void logCellsAndGaugeReachScreenReaders();
    void fixedRowAndColumnStayInView();
    void gridLinesInTheFixedCellsResize();

    void gaugeClampsAndPaints();
};

// Calls CreateForms and DestroyForms directly instead of using a fixture, so that the state
// straight after creation and the cleared global pointers after destruction can both be checked.
void TestGameWindow::captionClientAreaAndTimers()
{
    CreateForms();
    QCOMPARE(Form1->windowTitle(), u"Игра в \"Города\""_s);
    QCOMPARE(Form1->Timer1->interval(), 100);
    // One timer already runs at ten ticks a second with no game on; the one-second Timer_G has to
    // stay stopped until a game starts.
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(Form1->Timer_G->interval(), 1000);
    QVERIFY(!Form1->Timer_G->isActive());
    QCOMPARE(Form1->font().pixelSize(), 11);
    // families() gives the names asked for, not the font finally found, so this holds on a machine
    // without Tahoma as well.
    QVERIFY(Form1->font().families().contains(u"Tahoma"_s));
    Form1->show();
    // Sizes and the frame position are settled only once the window is on screen, so the geometry
    // checks wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->centralWidget()->size(), QSize(702, 427));
    const QPoint screenCentre = Form1->screen()->availableGeometry().center();
    // Centres are whole pixels, so halving odd sizes can shift them slightly; a few pixels in
    // total are allowed.
    QVERIFY((Form1->frameGeometry().center() - screenCentre).manhattanLength() <= 4);
    QCOMPARE(Form1->SE_TimeGame->text(), u"10"_s);
    QVERIFY(!Form1->CheckBox_TimeGame->isChecked());
    QVERIFY(!Form1->CB_Yes_777->isChecked());
    DestroyForms();
    QVERIFY(!Form1 && !Form2 && !Dlg_City_Input);
}

void TestGameWindow::controlTextsAndFonts_data()
{
    // Two values switch a check off: a null QString() leaves the text unchecked and an invalid
    // QColor() leaves the colour unchecked. An empty but non-null string would still be compared.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("color");
    QTest::newRow("Label_GameTime") << u"Label_GameTime"_s << u" Время игры (мин)="_s << 15 << false << kNavy;
    QTest::newRow("SE_TimeGame") << u"SE_TimeGame"_s << u"10"_s << 15 << false << kNavy;
    // Follows from the entry above it: 10 minutes x 60 = 600 seconds.
    QTest::newRow("Label_TimeGame") << u"Label_TimeGame"_s << u"600 сек."_s << 15 << false << kNavy;
    QTest::newRow("CheckBox_TimeGame") << u"CheckBox_TimeGame"_s << u"Не ограничено"_s << 15 << false << kNavy;
    QTest::newRow("Label_GT") << u"Label_GT"_s << u"   0 сек"_s << 15 << false << kNavy;
    QTest::newRow("SB_start") << u"SB_start"_s << u"Старт"_s << 16 << true << QColor();
    QTest::newRow("SB_pause") << u"SB_pause"_s << u"Пауза"_s << 16 << true << QColor();
    QTest::newRow("SB_stop") << u"SB_stop"_s << u"Стоп"_s << 16 << true << QColor();
    QTest::newRow("CB_Yes_777") << u"CB_Yes_777"_s << u"Верить игроку на слово ..."_s << 15 << false << kNavy;
    QTest::newRow("Label1") << u"Label1"_s << u" Ваш  Город "_s << 15 << true << kNavy;
    QTest::newRow("Label2") << u"Label2"_s << u" на букву: "_s << 15 << false << kNavy;
    QTest::newRow("Edit_Letter") << u"Edit_Letter"_s << QString() << 16 << true << QColor(255, 0, 0);
    QTest::newRow("CB_Word") << u"CB_Word"_s << QString() << 16 << true << kNavy;
    QTest::newRow("Btn_OK") << u"Btn_OK"_s << u"OK"_s << 15 << true << kNavy;
    QTest::newRow("Label_Win") << u"Label_Win"_s << u"Победитель:  Неизвестно..."_s << 15 << true
                               << QColor(128, 0, 0);
    QTest::newRow("SG_Game") << u"SG_Game"_s << QString() << 13 << false << kNavy;
    QTest::newRow("Label_DT") << u"Label_DT"_s << QString() << 15 << false << QColor(Qt::black);
    QTest::newRow("Label_C") << u"Label_C"_s << QString() << 11 << false << QColor(0, 128, 128);
}

void TestGameWindow::controlTextsAndFonts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, color);
    GameFixture game;
    // The search goes by objectName, not by the member's name, so a widget whose object name is
    // missing or changed fails on the next line.
    auto* w = Form1->findChild<QWidget*>(name);
    QVERIFY(w);
    if (!text.isNull()) {
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(w))
            shown = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        else if (auto* s = qobject_cast<TSpinEdit*>(w))
            shown = s->text();
        // For a widget that is none of the three kinds above, shown stays null, so a row giving
        // such a widget a text would fail here; those rows pass QString() instead.
        QCOMPARE(shown, text);
    }
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    if (color.isValid())
        QCOMPARE(textColor(w), color);
    if (auto* l = qobject_cast<QLabel*>(w))
        QVERIFY(l->alignment() & Qt::AlignVCenter);
}

void TestGameWindow::placesAndSizes()
{
    GameFixture game;
    QCOMPARE(Form1->Panel5->height(), 35);
    // The panels are stacked from the top: Panel5 takes rows 0 to 34, so Panel2 begins at y = 35.
    // Changing one height moves what lies below it.
    QCOMPARE(Form1->Panel2->height(), 41);
    QCOMPARE(Form1->Panel1->height(), 31);
    QCOMPARE(Form1->Panel5->y(), 0);
    QCOMPARE(Form1->Panel2->y(), 35);
    // QRect::right() and bottom() name the last pixel inside the rectangle, hence the "- 1"
    // against a parent's size and the "+ 1" against a neighbour's start, here and below.
    QCOMPARE(Form1->Panel1->geometry().bottom(), Form1->centralWidget()->height() - 1);
    QCOMPARE(Form1->SE_TimeGame->geometry(), QRect(156, 2, 61, 28));
    QCOMPARE(Form1->Label_TimeGame->pos(), QPoint(223, 7));
    QCOMPARE(Form1->CheckBox_TimeGame->geometry(), QRect(311, 8, 153, 17));
    QCOMPARE(Form1->Label_GameTime->geometry(), QRect(0, 0, 139, 35));
    QCOMPARE(Form1->Gauge_G->width(), 94);
    QCOMPARE(Form1->Gauge_G->geometry().right() + 1, Form1->Label_GT->x());   // the label is rightmost
    QCOMPARE(Form1->Label_GT->geometry().right(), Form1->Panel5->width() - 1);
    QCOMPARE(Form1->Panel4->geometry(), QRect(0, 0, 464, 41));
    QCOMPARE(Form1->SB_start->geometry(), QRect(1, 1, 105, 36));
    QCOMPARE(Form1->SB_pause->geometry(), QRect(130, 1, 175, 36));
    QCOMPARE(Form1->SB_stop->geometry(), QRect(329, 1, 105, 36));
    QCOMPARE(Form1->CB_Yes_777->width(), 223);
    QCOMPARE(Form1->CB_Yes_777->geometry().right(), Form1->Panel2->width() - 1);
    QCOMPARE(Form1->Label_C->width(), 247);
    QVERIFY(Form1->GroupBox1->title().isEmpty());

    // The move panel is hidden while no game runs, and a layout does not place hidden widgets, so
    // its contents can be measured only after the start.
    game.start();
    QCOMPARE(Form1->Panel_Turn->height(), 29);
    // The parts sit side by side without gaps: 0 + 94 = 94, 94 + 75 = 169, 169 + 45 = 214, which
    // is where CB_Word begins. CB_Word then takes whatever width is left before Btn_OK.
    QCOMPARE(Form1->Label1->geometry(), QRect(0, 0, 94, 29));
    QCOMPARE(Form1->Label2->geometry(), QRect(94, 0, 75, 29));
    QCOMPARE(Form1->Edit_Letter->geometry(), QRect(169, 0, 45, 29));
    QCOMPARE(Form1->CB_Word->x(), 214);
    QCOMPARE(Form1->Btn_OK->width(), 89);
    QCOMPARE(Form1->Btn_OK->geometry().right(), Form1->Panel_Turn->width() - 1);
    QCOMPARE(Form1->CB_Word->geometry().right() + 1, Form1->Btn_OK->x());
    QCOMPARE(Form1->Label_Win->height(), 18);
    QVERIFY(Form1->SG_Game->y() >= Form1->Label_Win->geometry().bottom());
}

void TestGameWindow::coloursAndGrid()
{
    GameFixture game;
    // The casts give the braced list one element type; the members are of different widget
    // classes, and the list could not be deduced otherwise.
    for (QWidget* w : {static_cast<QWidget*>(Form1->Panel5), static_cast<QWidget*>(Form1->Panel2),
                       static_cast<QWidget*>(Form1->Panel3), static_cast<QWidget*>(Form1->Panel1),
                       static_cast<QWidget*>(Form1->Label1), static_cast<QWidget*>(Form1->Label2),
                       static_cast<QWidget*>(Form1->Label_Win)}) {
        QCOMPARE(w->palette().color(QPalette::Window), kPanel);
        // A plain child widget does not paint its Window colour unless this is set, so the palette
        // check alone could pass with the colour never showing.
        QVERIFY2(w->autoFillBackground(), qPrintable(w->objectName()));
    }
    QCOMPARE(Form1->Edit_Letter->palette().color(QPalette::Base), kMoneyGreen);
    QVERIFY(Form1->Edit_Letter->isReadOnly());
    QCOMPARE(Form1->Edit_Letter->alignment(), Qt::AlignCenter);
    QCOMPARE(Form1->CB_Word->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(Form1->Gauge_G->backColor(), kMoneyGreen);
    QCOMPARE(Form1->Gauge_G->foreColor(), kNavy);

    QTableWidget* grid = Form1->SG_Game;
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(grid->horizontalHeader()->isHidden());
    QVERIFY(grid->verticalHeader()->isHidden());
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(grid->showGrid());
    // With this off, Tab leaves the grid instead of walking through its cells; the order checked
    // in keyboardOrderAndFirstFocus depends on it.
    QVERIFY(!grid->tabKeyNavigation());
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 24);
    // Row 0 and column 0 are ordinary table cells that play the part of the hidden headers, so
    // their colour is set on the items themselves.
    QCOMPARE(grid->item(0, 3)->background().color(), kPanel);
    QCOMPARE(grid->item(1, 0)->background().color(), kPanel);
}

void TestGameWindow::keyboardOrderAndFirstFocus()
{
    GameFixture game;
    QCOMPARE(QApplication::focusWidget(), Form1->CB_Yes_777);
    // Presses Tab on whichever widget has the focus at that moment and records where it lands, so
    // the result is the real chain and not the configured one. Both calls end on the widget they
    // began from, which shows that the chain closes.
    const auto tabs = [](int count) {
        QList<QWidget*> seen;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        return seen;
    };
    // Idle: the move panel is hidden.
    QCOMPARE(tabs(4), (QList<QWidget*>{Form1->SG_Game, Form1->SE_TimeGame, Form1->CheckBox_TimeGame,
                                       Form1->CB_Yes_777}));
    // In a game the move panel joins and the disabled time settings drop out.
    game.start();
    // Puts the focus back on a known widget, so the expected list does not depend on where
    // starting the game left it.
    Form1->CB_Yes_777->setFocus();
    QCOMPARE(tabs(5), (QList<QWidget*>{Form1->CB_Word, Form1->Btn_OK, Form1->Edit_Letter, Form1->SG_Game,
                                       Form1->CB_Yes_777}));
    // Explains their absence from both lists: these buttons take the focus neither by Tab nor by a
    // click.
    QCOMPARE(Form1->SB_start->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Form1->SB_pause->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Form1->SB_stop->focusPolicy(), Qt::NoFocus);
}

void TestGameWindow::menu()
{
    GameFixture game;
    QCOMPARE(Form1->MainMenu1, Form1->menuBar());
    QCOMPARE(Form1->N1->title().remove(u'&'), u"Настройка"_s);   // as it reads: the mnemonic aside
    const QList<QAction*> items = Form1->N1->actions();
    // mid() clips and value() gives null for an index past the end, so a short menu fails the
    // comparison instead of asserting. Together the two comparisons also fix the total: 3 + 4 = 7
    // entries.
    QCOMPARE(items.mid(0, 3), (QList<QAction*>{Form1->N2, Form1->N4, Form1->N3}));
    // After them a separator and the choices of opponent, time per move (tst_opponent) and cities
    // (tst_russia_only).
    QCOMPARE(items.mid(3), (QList<QAction*>{items.value(3), Form1->N_Opponent->menuAction(),
                                            Form1->N_MoveTime->menuAction(), Form1->N_Cities->menuAction()}));
    QVERIFY(items.value(3)->isSeparator());
    QCOMPARE(Form1->N2->text().remove(u'&'), u"Страны-Города"_s);
    QVERIFY(Form1->N4->isSeparator());
    QCOMPARE(Form1->N3->text().remove(u'&'), u"Режим обучения программы"_s);
    QVERIFY(Form1->N3->isCheckable());
    QVERIFY(!Form1->N3->isChecked());

    Form1->N3->trigger();   // as a click in the menu
    QVERIFY(Form1->N3->isChecked());
    Form1->N3->trigger();
    QVERIFY(!Form1->N3->isChecked());

    game.start();   // usable during a game too
    // trigger() returns only after the modal window is closed, so the checks below see the game as
    // it is afterwards: its clock must still be running.
    Form1->N2->trigger();
    QCOMPARE(game.answerer.dialogsSeen(), 1);   // Form2, shown modally and closed by the answerer
    QVERIFY(Form1->Timer_G->isActive());
}

void TestGameWindow::buttonPicturesHaveADisabledVariant()
{
    GameFixture game;
    for (QPushButton* b : {Form1->SB_start, Form1->SB_pause, Form1->SB_stop}) {
        QCOMPARE(b->iconSize(), QSize(16, 16));
        const QImage normal = b->icon().pixmap(16, QIcon::Normal).toImage();
        const QImage disabled = b->icon().pixmap(16, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(16, 16));
        QVERIFY2(normal != disabled, qPrintable(b->objectName()));
        QCOMPARE(normal.pixelColor(0, 0).alpha(), 0);   // olive is transparent
        QCOMPARE(disabled.pixelColor(15, 0).alpha(), 0);
    }
}

void TestGameWindow::spinEditStepsAndKeepsFreeText()
{
    GameFixture game;
    TSpinEdit* spin = Form1->SE_TimeGame;
    // One step goes from 10 to 11, and the label follows at once: 11 x 60 = 660.
    spin->stepBy(1);
    QCOMPARE(spin->text(), u"11"_s);
    QCOMPARE(Form1->Label_TimeGame->text(), u"660 сек."_s);
    spin->setText(u"2147483647"_s);
    spin->stepBy(1);   // no wrap-around
    QCOMPARE(spin->value(), 2147483647);
    // setText puts text in directly, while keyClicks goes through the key handling; the filter on
    // typed characters is tested by the second way only.
    spin->setText(QString());
    spin->setFocus();
    QTest::keyClicks(spin, u"a-7b"_s);   // only what a number is made of gets in
    QCOMPARE(spin->text(), u"-7"_s);
    spin->clearFocus();
    QCOMPARE(spin->text(), u"-7"_s);
    spin->setText(u"+"_s);
    spin->clearFocus();
    QCOMPARE(spin->text(), u"+"_s);   // not rewritten on leaving
    // A lone sign is not a number; the text stays as it is and reads as 0.
    QCOMPARE(spin->value(), 0);
}

// By default an editable QComboBox adds the text to its list on Return. Neither an accepted nor a
// refused word may end up there.
void TestGameWindow::wordEntryKeepsNoList()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    game.play(u"Амстердам"_s);   // refused
    QVERIFY(Form1->CB_Word->isEditable());
    QCOMPARE(Form1->CB_Word->count(), 0);
}

void TestGameWindow::logCellsAndGaugeReachScreenReaders()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Form1->SG_Game);
    QVERIFY(table && table->tableInterface());
    // Row 0 holds the headings, so the first move is row 1; column 1 holds the city.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), u"Москва"_s);

    // 300 of a range of 600 must be announced as 50%, while the value interface gives the raw
    // numbers.
    Form1->Gauge_G->setProgress(300);
    QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(Form1->Gauge_G);
    QVERIFY(gauge);
    QCOMPARE(gauge->role(), QAccessible::ProgressBar);
    QCOMPARE(gauge->text(QAccessible::Value), u"50%"_s);
    QVERIFY(!gauge->text(QAccessible::Name).isEmpty());
    QVERIFY(gauge->valueInterface());
    QCOMPARE(gauge->valueInterface()->currentValue().toInt(), 300);
    QCOMPARE(gauge->valueInterface()->maximumValue().toInt(), 600);
}

namespace {

// Finds the uppermost visible table view laid over the grid at a point given in viewport
// coordinates, or null if there is none. Those views are children of the grid, not of its
// viewport, so the point is first mapped to the grid.
QTableView* frozenViewAt(const QPoint& viewportPos)
{
    QTableWidget* grid = Form1->SG_Game;
    const QPoint at = grid->viewport()->mapTo(grid, viewportPos);
    QTableView* found = nullptr;
    for (QTableView* view : grid->findChildren<QTableView*>(Qt::FindDirectChildrenOnly)) {
        if (view->isVisible() && view->geometry().contains(at))
            found = view;   // the last one is on top
    }
    return found;
}

// Writes rows straight into the log without playing, so no city list or letter matters. The
// 60-character note makes the rows wide enough to scroll sideways, and 40 rows of 24 pixels, 960
// in all, exceed the window's height.
void fillLog(int moves)
{
    for (int i = 1; i <= moves; ++i)
        Form1->AppendMove(u"Город "_s + QString::number(i), u"Страна"_s, u"Игрок"_s, QString(60, u'x'));
}

}   // namespace

void TestGameWindow::fixedRowAndColumnStayInView()
{
    GameFixture game;
    QTableWidget* grid = Form1->SG_Game;
    fillLog(40);
    grid->horizontalScrollBar()->setValue(2);
    QVERIFY(grid->verticalScrollBar()->value() > 0);   // scrolled to the last move
    QCoreApplication::processEvents();

    // The header row and the number column are still what one sees at the edges.
    QTableView* top = frozenViewAt(QPoint(grid->columnWidth(0) + 5, 5));
    QVERIFY(top);
    // The point travels from the grid's viewport to the grid and then into the frozen view,
    // because mapTo and mapFrom work only with an ancestor and the grid is the one they share.
    const QModelIndex header = top->indexAt(top->mapFrom(grid, grid->viewport()->mapTo(grid, QPoint(grid->columnWidth(0) + 5, 5))));
    QCOMPARE(header.row(), 0);
    QCOMPARE(header.column(), 2);   // follows the horizontal scrolling
    QTableView* left = frozenViewAt(QPoint(5, grid->rowHeight(0) + 5));
    QVERIFY(left);
    const QModelIndex number = left->indexAt(left->mapFrom(grid, grid->viewport()->mapTo(grid, QPoint(5, grid->rowHeight(0) + 5))));
    QCOMPARE(number.column(), 0);
    // The same height is looked up in the grid itself, so the number shown must belong to the move
    // beside it, whatever the scroll position is.
    QCOMPARE(number.row(), grid->rowAt(grid->rowHeight(0) + 5));   // follows the vertical scrolling
    QTableView* corner = frozenViewAt(QPoint(5, 5));
    QVERIFY(corner);
    QCOMPARE(corner->indexAt(QPoint(5, 5)), grid->model()->index(0, 0));

    // A repeated city's row is brought into view below the header, not beneath it.
    game.start();
    fillLog(40);
    Form1->CB_Yes_777->setChecked(true);   // the repeat is found before the lists are asked
    // Typed in lower case against the logged "Город 1", so the repeat has to be found regardless
    // of case.
    Form1->CB_Word->setEditText(u"город 1"_s);
    Form1->Edit_Letter->clear();
    QTest::keyClick(Form1->CB_Word, Qt::Key_Return);
    QCOMPARE(game.answerer.messages(), QStringList{u"Такой город уже был !"_s});
    QCOMPARE(grid->currentRow(), 1);
    // The fixed row covers the first rowHeight(0) pixels of the viewport; a smaller top would mean
    // that the row is at least partly hidden under it.
    QVERIFY(grid->visualRect(grid->model()->index(1, 1)).top() >= grid->rowHeight(0));

    // The keyboard does not take the current cell into the fixed cells.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->currentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Left);
    QCOMPARE(grid->currentColumn(), 1);
}

void TestGameWindow::gridLinesInTheFixedCellsResize()
{
    GameFixture game;
    QTableWidget* grid = Form1->SG_Game;
    QWidget* viewport = grid->viewport();
    // The x of the line at the right edge of column 1. The drag starts on it at y = 5, inside the
    // fixed row; the header views are hidden, so the mouse events go to the viewport.
    const int line = grid->columnViewportPosition(1) + grid->columnWidth(1);
    const int before = grid->columnWidth(1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(line, 5));
    QTest::mouseMove(viewport, QPoint(line + 40, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(line + 40, 5));
    QCOMPARE(grid->columnWidth(1), before + 40);

    // Serves as both the y of the line under row 0 and the old height, which is why the new height
    // is bottom + 10.
    const int bottom = grid->rowHeight(0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, bottom));
    QTest::mouseMove(viewport, QPoint(5, bottom + 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, bottom + 10));
    QCOMPARE(grid->rowHeight(0), bottom + 10);

    // A click on a fixed cell selects nothing; one on a move cell does.
    Form1->AppendMove(u"Москва"_s, QString(), u"Игрок"_s, QString());
    // Cleared first, so that an empty selection after the click says something about the click.
    grid->clearSelection();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(grid->columnViewportPosition(2) + 5, 5));
    QVERIFY(grid->selectedItems().isEmpty());
    // The cell's place is asked for afresh because the drags above have moved it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    QCOMPARE(grid->selectedItems().size(), 1);
    QCOMPARE(grid->currentRow(), 1);
}

void TestGameWindow::gaugeClampsAndPaints()
{
    PieGauge gauge;
    gauge.resize(94, 35);
    gauge.setBackColor(kMoneyGreen);
    gauge.setForeColor(kNavy);
    gauge.setMaxValue(60);
    // Values outside the range are clamped, not refused: 75 becomes 60, and -4 below becomes 0.
    gauge.setProgress(75);
    QCOMPARE(gauge.progress(), 60);
    QCOMPARE(gauge.percentDone(), 100);
    gauge.setProgress(-4);
    QCOMPARE(gauge.progress(), 0);
    gauge.setProgress(20);
    // 20 of 60 is 33.3, reported as a whole 33.
    QCOMPARE(gauge.percentDone(), 33);
    gauge.setMaxValue(10);   // a smaller range takes the progress with it
    QCOMPARE(gauge.progress(), 10);
    gauge.setMaxValue(std::numeric_limits<int>::max());
    gauge.setProgress(std::numeric_limits<int>::max());
    // Adding to the largest int must stop there; a plain signed addition would overflow, which is
    // undefined in C++.
    gauge.addProgress(1);
    QCOMPARE(gauge.progress(), std::numeric_limits<int>::max());
    PieGauge empty;
    // A zero range must give 0 percent and not a division by zero.
    empty.setMaxValue(0);
    QCOMPARE(empty.percentDone(), 0);

    // Half used: the right half is the fore colour, the left half the back colour.
    gauge.setMaxValue(100);
    gauge.setProgress(50);
    // grab() renders the widget without showing it. The points sampled lie 23 pixels either side
    // of the middle of the 94-pixel width: 47 + 23 = 70 and 47 - 23 = 24.
    const QImage image = gauge.grab().toImage();
    QCOMPARE(image.pixelColor(70, 10), kNavy);
    QCOMPARE(image.pixelColor(24, 10), kMoneyGreen);
    // The same pixel must turn to the back colour, which shows that the navy seen before came from
    // the progress.
    gauge.setProgress(0);
    QCOMPARE(gauge.grab().toImage().pixelColor(70, 10), kMoneyGreen);
}

// Provides main() with the application object that widgets need. The include after it is required
// because a Q_OBJECT class is defined in this source file; without it the class would not link.
QTEST_MAIN(TestGameWindow)
#include "tst_game_window.moc"
