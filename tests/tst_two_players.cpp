// Two players at one computer through the whole program: the choice in "Соперник", the log's
// "Чей ход", the move panel's turn, the verdict, the statistics' own line and the history.

#include "gamefixture.h"
#include "kvel_05_stats.h"
#include "kvel_06_history.h"
#include "core/gamehistory.h"
#include "core/gamesettings.h"
#include "core/historymodel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

class TestTwoPlayers : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void choiceIsRememberedBesideTheOpponents();
    void playersMoveInTurnAndTheLastMoverWins();
};

void TestTwoPlayers::choiceIsRememberedBesideTheOpponents()
{
    GameFixture game;
    QStringList items;
    for (QAction* action : Form1->N_Opponent->actions())
        items << action->text().remove(u'&');
    QCOMPARE(items, (QStringList{u"По порядку списка"_s, u"Знаток"_s, u"Случайный"_s, u"Хитрый"_s, u"Второй игрок"_s}));
    QAction* second = Form1->N_Opponent->actions().last();
    QVERIFY(!second->isChecked());   // the program plays by default
    second->trigger();
    QVERIFY(Form1->Settings().secondPlayer());
    QCOMPARE(GameSettings().secondPlayer(), true);   // written at once
    Form1->N_Opponent->actions().at(1)->trigger();   // an opponent again
    QVERIFY(!Form1->Settings().secondPlayer());
    QCOMPARE(Form1->Settings().opponent(), Opponent::Expert);
    QCOMPARE(GameSettings().secondPlayer(), false);
}

void TestTwoPlayers::playersMoveInTurnAndTheLastMoverWins()
{
    GameFixture game;
    Form1->N_Opponent->actions().last()->trigger();
    QCOMPARE(Form1->Label1->text(), u" Ваш  Город "_s);
    game.start();
    QCOMPARE(Form1->Label1->text(), u" Игрок 1 "_s);
    game.play(u"Москва"_s);
    QCOMPARE(game.logRow(1), u"1|Москва|Россия|Игрок 1|столица"_s);
    QCOMPARE(game.moves(), 1);   // the program does not answer
    QCOMPARE(Form1->Label1->text(), u" Игрок 2 "_s);
    QCOMPARE(game.letter(), u"А"_s);
    game.play(u"Тверь"_s);   // the letter holds for the second player too
    QCOMPARE(game.answerer.messages(), QStringList{u"Ну, ты и Субъект !  Грамоте не обучен, что ли ?"_s});
    game.play(u"Архангельск"_s);
    QCOMPARE(game.logRow(2), u"2|Архангельск|Россия|Игрок 2|порт"_s);
    QCOMPARE(Form1->Label1->text(), u" Игрок 1 "_s);

    Form1->N_HintClick();   // a hint for the player on turn: the letter К
    QVERIFY(game.answerer.messages().last().contains(u"Калуга"_s));

    Form1->SB_stopClick();
    QCOMPARE(game.answerer.messages().last(), u"Победил Игрок 2!"_s);
    QCOMPARE(Form1->Label_Win->text(), u"Победитель: Игрок 2"_s);
    QCOMPARE(Form1->Label1->text(), u" Ваш  Город "_s);
    QCOMPARE(Form1->Settings().stats().twoPlayerGames, 1);
    QCOMPARE(Form1->Settings().stats().games, 0);
    TDlg_Stats stats(Form1->Settings(), Form1);
    QCOMPARE(stats.Label_TwoPlayerGames->text(), u"1"_s);
    QCOMPARE(stats.Label_Games->text(), u"0"_s);

    Form1->N_HistoryClick();
    const HistoryListModel* list = Form6->gamesModel();
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->data(list->index(0, HistoryListModel::OpponentColumn)).toString(), u"Второй игрок"_s);
    QCOMPARE(list->data(list->index(0, HistoryListModel::WinnerColumn)).toString(), u"Игрок 2"_s);
    const GameMovesModel* moves = Form6->movesModel();
    QCOMPARE(moves->data(moves->index(0, 3)).toString(), u"Игрок 1"_s);
    QCOMPARE(moves->data(moves->index(1, 3)).toString(), u"Игрок 2"_s);
}

QTEST_MAIN(TestTwoPlayers)
#include "tst_two_players.moc"
