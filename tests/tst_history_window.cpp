// The window "История игр" over a whole program: games stored as they end, listed newest first
// with their moves, replayed on the map (which the live game takes back), deleted only after a
// "Да"; and a database that cannot be written, reported once while the games and statistics go on.

#include "gamefixture.h"
#include "kvel_06_history.h"
#include "core/gamehistory.h"
#include "core/gamesettings.h"
#include "core/historymodel.h"
#include "map/kvel_04_map.h"
#include "map/mapcanvas.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

struct HistoryGame : GameFixture {
    HistoryGame() : GameFixture(fixtureCountries(), fixtureCities(), Load::Later)
    {
        writeListFile(path(u"CityFacts.txt"_s),
                      {u"1|Москва|12506468|55.7522|37.6156"_s, u"1|Архангельск|350985|64.5401|40.5433"_s,
                       u"1|Тверь|425072|56.8584|35.9006"_s, u"1|Рязань|539290|54.6269|39.6916"_s});
        Form1->Timer1Timer();
    }
    // One game: the words, then Stop.
    void playGame(const QStringList& words)
    {
        start();
        for (const QString& word : words)
            play(word);
        Form1->SB_stopClick();
    }
};

QString cellText(const QAbstractItemModel* model, int row, int column)
{
    return model->data(model->index(row, column)).toString();
}

// "column 1|column 2|column 3" of every row: the games list, or the selected game's moves.
QStringList rowsText(const QAbstractItemModel* model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << cellText(model, row, 1) + u'|' + cellText(model, row, 2) + u'|' + cellText(model, row, 3);
    return rows;
}

QStringList listText()
{
    return rowsText(Form6->gamesModel());
}

QStringList movesText()
{
    return rowsText(Form6->movesModel());
}

QStringList routeText()
{
    QStringList out;
    for (const MapStop& stop : Form4->Map->route())
        out << u"%1 %2 %3"_s.arg(stop.number).arg(stop.name, stop.byPlayer ? u"P"_s : u"C"_s);
    return out;
}

}   // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void windowListsTheGamesNewestFirstWithTheirMoves();
    void aGameEndingWhileTheWindowIsOpenJoinsTheList();
    void storedGameIsReplayedOnTheMapUntilTheLiveGameMoves();
    void deletingAsksFirst();
    void unwritableHistoryIsReportedOnceAndTheGamesGoOn();
};

void TestHistoryWindow::windowListsTheGamesNewestFirstWithTheirMoves()
{
    HistoryGame game;
    game.playGame({u"Москва"_s});                 // the program answers Архангельск
    game.playGame({u"Тверь"_s});                  // … Рязань
    QCOMPARE(game.answerer.messages(), (QStringList{u"Стоп Игра! Победила программа!"_s,
                                                    u"Стоп Игра! Победила программа!"_s}));
    QVERIFY(!Form6);   // made on first use
    QCOMPARE(Form1->N_History->text().remove(u'&'), u"История"_s);
    QCOMPARE(Form1->N_History->shortcut(), QKeySequence(Qt::Key_F8));
    Form1->N_History->trigger();
    QVERIFY(Form6);
    QVERIFY(Form6->isVisible());
    QCOMPARE(Form6->windowTitle(), u"История игр"_s);
    QCOMPARE(listText(), (QStringList{u"По порядку списка|2|Программа"_s, u"По порядку списка|2|Программа"_s}));
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
    QVERIFY(cellText(Form6->gamesModel(), 0, 0).startsWith(today));

    QCOMPARE(Form6->selectedRow(), 0);   // the newest game, selected at once
    QCOMPARE(movesText(), (QStringList{u"Тверь|Россия|Игрок"_s, u"Рязань|Россия|Программа"_s}));
    QCOMPARE(Form6->Label_Verdict->text(), u"Стоп Игра! Победила программа!"_s);
    Form6->selectRow(1);
    QCOMPARE(movesText(), (QStringList{u"Москва|Россия|Игрок"_s, u"Архангельск|Россия|Программа"_s}));
    QCOMPARE(game.answerer.messages().size(), 2);   // nothing more was said
}

void TestHistoryWindow::aGameEndingWhileTheWindowIsOpenJoinsTheList()
{
    HistoryGame game;
    Form1->N_HistoryClick();
    QCOMPARE(Form6->gamesModel()->rowCount(), 0);
    QVERIFY(!Form6->Btn_Map->isEnabled());
    QVERIFY(!Form6->Btn_Delete->isEnabled());
    game.playGame({u"Москва"_s});
    QCOMPARE(listText(), QStringList{u"По порядку списка|2|Программа"_s});
    QCOMPARE(Form6->selectedRow(), 0);
    QVERIFY(Form6->Btn_Map->isEnabled());
}

void TestHistoryWindow::storedGameIsReplayedOnTheMapUntilTheLiveGameMoves()
{
    HistoryGame game;
    game.playGame({u"Москва"_s});
    game.start();
    game.play(u"Тверь"_s);
    Form1->N_MapClick();
    QCOMPARE(routeText(), (QStringList{u"1 Тверь P"_s, u"2 Рязань C"_s}));

    Form1->N_HistoryClick();
    Form6->Btn_MapClick();   // the stored game, while the live one waits for the player
    QVERIFY(Form4->isVisible());
    QVERIFY(Form4->showingStoredGame());
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s}));

    game.play(u"Новосибирск"_s);   // the live game moves: its whole route comes back
    QVERIFY(!Form4->showingStoredGame());
    QCOMPARE(routeText(), (QStringList{u"1 Тверь P"_s, u"2 Рязань C"_s}));
    QCOMPARE(Form4->unmappedCities(), (QStringList{u"Новосибирск"_s, u"Калуга"_s}));

    Form6->Btn_MapClick();
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s}));
    QVERIFY(Form4->unmappedCities().isEmpty());
    Form1->SB_stopClick();
    QCOMPARE(routeText(), (QStringList{u"1 Москва P"_s, u"2 Архангельск C"_s}));   // the verdict moves nothing
    game.start();   // a new game clears the replay
    QVERIFY(!Form4->showingStoredGame());
    QVERIFY(routeText().isEmpty());
}

void TestHistoryWindow::deletingAsksFirst()
{
    HistoryGame game;
    game.playGame({u"Москва"_s});
    game.playGame({u"Тверь"_s});
    Form1->N_HistoryClick();
    game.answerer.clear();
    Form6->Btn_DeleteClick();   // Enter or Escape: "Нет"
    QCOMPARE(game.answerer.messages().size(), 1);
    QVERIFY(game.answerer.messages().at(0).startsWith(u"Удалить из истории игру от "_s));
    QCOMPARE(Form6->gamesModel()->rowCount(), 2);

    game.answerer.queueBoxAnswer(u"Да"_s);
    Form6->Btn_DeleteClick();
    QCOMPARE(Form6->gamesModel()->rowCount(), 1);
    QCOMPARE(Form6->selectedRow(), 0);
    QCOMPARE(movesText(), (QStringList{u"Москва|Россия|Игрок"_s, u"Архангельск|Россия|Программа"_s}));
    QCOMPARE(Form1->History().games().size(), 1);   // gone from the file, not only from the list
}

void TestHistoryWindow::unwritableHistoryIsReportedOnceAndTheGamesGoOn()
{
    HistoryGame game;
    const QString path = Form1->History().path();
    QVERIFY(path.startsWith(game.path(QString())));   // the test's own folder, never the user's
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    game.playGame({u"Москва"_s});
    game.playGame({u"Тверь"_s});
    const QStringList messages = game.answerer.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0], u"Стоп Игра! Победила программа!"_s);
    QVERIFY2(messages[1].startsWith(u"Не удалось открыть или записать историю игр"_s), qPrintable(messages[1]));
    QCOMPARE(messages[2], u"Стоп Игра! Победила программа!"_s);
    QCOMPARE(Form1->Settings().stats().games, 2);
    QCOMPARE(Form1->Settings().stats().programWins, 2);

    Form1->N_HistoryClick();   // an empty list, and no second message
    QCOMPARE(Form6->gamesModel()->rowCount(), 0);
    QCOMPARE(game.answerer.messages().size(), 3);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_history_window.moc"
