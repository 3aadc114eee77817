// The opponent and the player in the main window: the reply of each opponent chosen in the menu,
// the clock per move driven by the game clock's ticks, the keys and the menu "Игра", hints, and
// the statistics counted once per finished game and read back after a restart.

#include "gamefixture.h"
#include "map/kvel_04_map.h"
#include "kvel_05_stats.h"
#include "core/gamesettings.h"
#include "core/hinttext.h"
#include "core/letters.h"
#include "core/replychooser.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(GameStats)

namespace {

// Populations of the fixture's cities.
const QStringList kFacts = {
    u"; country code|city|population|latitude|longitude"_s,
    u"643|Москва|12600000|55.7558|37.6173"_s,      u"643|Архангельск|350000|64.5401|40.5433"_s,
    u"643|Калуга|330000|54.5293|36.2754"_s,        u"643|Астрахань|470000|46.3479|48.0336"_s,
    u"250|Ницца|340000|43.7102|7.2620"_s,          u"643|Новосибирск|1600000|55.0084|82.9357"_s,
    u"643|Курск|440000|51.7373|36.1874"_s,         u"380|Анкона|100000|43.6158|13.5189"_s,
    u"250|Тулон|170000|43.1242|5.9280"_s,          u"643|Тверь|420000|56.8587|35.9176"_s,
    u"643|Рязань|530000|54.6269|39.6916"_s,        u"643|Пермь|1050000|58.0105|56.2502"_s};

// A game whose lists load with the facts, as the first tick loads them.
struct FactsGame : GameFixture {
    FactsGame() : GameFixture(fixtureCountries(), fixtureCities(), Load::Later)
    {
        writeListFile(path(u"CityFacts.txt"_s), kFacts);
        Form1->Timer1Timer();
        Form1->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1))
            qWarning("the main window did not become active");
    }
};

QAction* choice(QActionGroup* group, const QString& text)
{
    for (QAction* action : group->actions())
        if (action->text().remove(u'&') == text)   // the caption as it reads, mnemonic aside
            return action;
    return nullptr;
}

void ticks(int n)
{
    for (int i = 0; i < n; ++i)
        Form1->Timer_GTimer();
}

void markUsed(const QString& city)
{
    QVERIFY2(Form1->Lists().MemTableEh_T->locate(u"CITY", city, MemTable::CaseInsensitive), qPrintable(city));
    Form1->Lists().MarkCurrentCityUsed();
}

bool idle()
{
    return Form1->SB_start->isEnabled() && !Form1->SB_stop->isEnabled() && Form1->Panel_Turn->isHidden()
           && !Form1->Timer_G->isActive();
}

}   // namespace

class TestOpponent : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void replyOfEachOpponent_data();
    void replyOfEachOpponent();
    void choicesAreRememberedAndDefaultsAreToday();
    void listsWindowEditsReachTheOpponent();

    void moveClockCountsTicks();
    void moveClockRunsOut();
    void gameLimitStillApplies();

    void menuGameFollowsTheButtons();
    void keysWorkAnywhereInTheWindow();

    void hintNamesTheCountAndAnExample();

    void everyFinishedGameCountsOnce();
    void statisticsWindowAndReset();
    void statisticsValuesAreReadWithTheirCaptions_data();
    void statisticsValuesAreReadWithTheirCaptions();
};

void TestOpponent::replyOfEachOpponent_data()
{
    QTest::addColumn<QString>("opponent");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<bool>("drawAtEnd");
    QTest::addColumn<QString>("reply");
    // After "Москва" the letter is А: Архангельск (350 000, leaves К), Астрахань (470 000, leaves
    // Н), Анкона (100 000, leaves А); К, Н and А each have 2 answers left.
    QTest::newRow("list order") << u"По порядку списка"_s << QStringList() << false << u"Архангельск"_s;
    QTest::newRow("list order, first used") << u"По порядку списка"_s << QStringList{u"Архангельск"_s} << false
                                            << u"Астрахань"_s;
    QTest::newRow("expert") << u"Знаток"_s << QStringList() << false << u"Астрахань"_s;
    QTest::newRow("expert, first used") << u"Знаток"_s << QStringList{u"Астрахань"_s} << false << u"Архангельск"_s;
    QTest::newRow("random, draw at the start") << u"Случайный"_s << QStringList() << false << u"Астрахань"_s;
    QTest::newRow("random, draw at the end") << u"Случайный"_s << QStringList() << true << u"Анкона"_s;
    QTest::newRow("cunning, a tie") << u"Хитрый"_s << QStringList() << false << u"Астрахань"_s;
    QTest::newRow("cunning, К nearly gone") << u"Хитрый"_s << QStringList{u"Калуга"_s} << false << u"Архангельск"_s;
}

void TestOpponent::replyOfEachOpponent()
{
    QFETCH(QString, opponent);
    QFETCH(QStringList, used);
    QFETCH(bool, drawAtEnd);
    QFETCH(QString, reply);
    FactsGame game;
    QAction* item = choice(Form1->N_OpponentChoice, opponent);
    QVERIFY(item);
    item->trigger();
    QVERIFY(item->isChecked());
    Form1->Lists().Replies().setRandomSource([drawAtEnd](quint64 bound) { return drawAtEnd ? bound - 1 : 0; });
    game.start();
    for (const QString& city : used)
        markUsed(city);
    game.play(u"Москва"_s);
    QCOMPARE(game.answerer.messages(), QStringList());
    QCOMPARE(game.cell(2, 1), reply);
    QCOMPARE(game.cell(2, 3), u"Программа"_s);
    QVERIFY(game.isUsed(reply));
    QCOMPARE(game.letter(), NextLetterOf(reply));
    QCOMPARE(Form1->lastMover(), 1);
}

void TestOpponent::choicesAreRememberedAndDefaultsAreToday()
{
    FactsGame game;
    QCOMPARE(Form1->N_OpponentChoice->checkedAction()->text().remove(u'&'), u"По порядку списка"_s);
    QCOMPARE(Form1->N_MoveTimeChoice->checkedAction()->text().remove(u'&'), u"Без ограничения"_s);
    QCOMPARE(Form1->N_Opponent->actions().size(), 5);   // the four opponents and "Второй игрок"
    QCOMPARE(Form1->N_MoveTime->actions().size(), 4);
    choice(Form1->N_OpponentChoice, u"Хитрый"_s)->trigger();
    choice(Form1->N_MoveTimeChoice, u"30 секунд"_s)->trigger();
    // The learning mode, the trust switch and the game's time limit start as they always did.
    Form1->N3->trigger();
    Form1->CB_Yes_777->setChecked(true);
    Form1->SE_TimeGame->setText(u"3"_s);

    DestroyForms();   // a new run on the same configuration folder
    CreateForms();
    Form1->Timer1Timer();
    QCOMPARE(Form1->N_OpponentChoice->checkedAction()->text().remove(u'&'), u"Хитрый"_s);
    QCOMPARE(Form1->N_MoveTimeChoice->checkedAction()->text().remove(u'&'), u"30 секунд"_s);
    QCOMPARE(Form1->Settings().opponent(), Opponent::Cunning);
    QVERIFY(!Form1->N3->isChecked());
    QVERIFY(!Form1->CB_Yes_777->isChecked());
    QCOMPARE(Form1->SE_TimeGame->text(), u"10"_s);
    QVERIFY(!Form1->CheckBox_TimeGame->isChecked());
}

void TestOpponent::listsWindowEditsReachTheOpponent()
{
    FactsGame game;
    choice(Form1->N_OpponentChoice, u"Знаток"_s)->trigger();
    game.start();
    // As the lists window edits: a city deleted, another's used flag typed in; then it closes.
    MemTable* cities = Form1->Lists().MemTableEh_T;
    QVERIFY(cities->locate(u"CITY", u"Астрахань"_s, MemTable::CaseInsensitive));
    cities->deleteRecord();
    QVERIFY(cities->locate(u"CITY", u"Архангельск"_s, MemTable::CaseInsensitive));
    cities->edit();
    cities->setValue(u"Used", 1);
    cities->post();
    Form1->Lists().RebuildCityIndex();
    game.play(u"Москва"_s);
    QCOMPARE(game.cell(2, 1), u"Анкона"_s);
}

void TestOpponent::moveClockCountsTicks()
{
    FactsGame game;
    QVERIFY(Form1->Label_MoveTime->isHidden());   // no limit per move: nothing shows
    choice(Form1->N_MoveTimeChoice, u"15 секунд"_s)->trigger();
    game.start();
    QCOMPARE(Form1->moveSecondsLeft(), 15);
    QVERIFY(Form1->Label_MoveTime->isVisibleTo(Form1->Panel_Turn));
    QCOMPARE(Form1->Label_MoveTime->text(), u" на ход: 15 сек "_s);
    ticks(14);
    QCOMPARE(Form1->moveSecondsLeft(), 1);
    QCOMPARE(Form1->Label_MoveTime->text(), u" на ход: 1 сек "_s);
    // The program's reply gives the player the whole time again.
    game.play(u"Москва"_s);
    QCOMPARE(game.moves(), 2);
    QCOMPARE(Form1->moveSecondsLeft(), 15);
    ticks(3);
    // A refused word does not.
    game.play(u"Тула"_s);
    QCOMPARE(game.answerer.messages().size(), 1);
    QCOMPARE(Form1->moveSecondsLeft(), 12);
    // Pause stops the game clock and with it the count.
    Form1->SB_pauseClick();
    QVERIFY(!Form1->Timer_G->isActive());
    Form1->SB_pauseClick();
    ticks(2);
    QCOMPARE(Form1->moveSecondsLeft(), 10);
    QCOMPARE(Form1->gameSeconds(), 19);
    // A choice made during a move applies from the next one.
    choice(Form1->N_MoveTimeChoice, u"60 секунд"_s)->trigger();
    QCOMPARE(Form1->moveSecondsLeft(), 10);
    Form1->SB_stopClick();
    QVERIFY(Form1->Label_MoveTime->isHidden());
    QCOMPARE(Form1->moveSecondsLeft(), 0);
}

void TestOpponent::moveClockRunsOut()
{
    FactsGame game;
    choice(Form1->N_MoveTimeChoice, u"15 секунд"_s)->trigger();
    game.start();
    game.play(u"Москва"_s);
    ticks(14);
    QVERIFY(game.answerer.messages().isEmpty());
    QVERIFY(Form1->Timer_G->isActive());
    Form1->Timer_GTimer();
    QCOMPARE(game.answerer.messages(), QStringList{u"Время на ход вышло! Победила программа!"_s});   // one box
    QCOMPARE(Form1->Label_Win->text(), u"Победитель: Программа"_s);
    QVERIFY(idle());
    QVERIFY(Form1->Label_MoveTime->isHidden());
    const GameStats expected{1, 0, 1, 0, 2, 0};
    QCOMPARE(Form1->Settings().stats(), expected);
    ticks(20);   // the clock is off: nothing more happens
    QCOMPARE(game.answerer.messages().size(), 1);

    // Also before any move: the player let the time pass.
    game.answerer.clear();
    game.start();
    ticks(15);
    QCOMPARE(game.answerer.messages(), QStringList{u"Время на ход вышло! Победила программа!"_s});
    QCOMPARE(Form1->Settings().stats().programWins, 2);
}

void TestOpponent::gameLimitStillApplies()
{
    FactsGame game;
    choice(Form1->N_MoveTimeChoice, u"60 секунд"_s)->trigger();
    game.start(u"1"_s);
    ticks(59);
    QVERIFY(game.answerer.messages().isEmpty());
    // Both run out on the same tick: the game's own time-out speaks, once.
    Form1->Timer_GTimer();
    QCOMPARE(game.answerer.messages(), QStringList{u"Стоп Игра! Победитель неизвестен!"_s});
    QVERIFY(idle());
    QCOMPARE(Form1->Settings().stats().undecided, 1);
    QCOMPARE(Form1->Settings().stats().games, 1);
}

void TestOpponent::menuGameFollowsTheButtons()
{
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    QCOMPARE(Form1->MainMenu1->actions().value(0), Form1->N_Game->menuAction());
    QCOMPARE(Form1->MainMenu1->actions().value(1), Form1->N1->menuAction());
    QCOMPARE(Form1->N_Game->title().remove(u'&'), u"Игра"_s);
    QStringList items;
    for (QAction* action : Form1->N_Game->actions())
        items << (action->isSeparator() ? u"-"_s : action->text().remove(u'&') + u' ' + action->shortcut().toString());
    QCOMPARE(items, (QStringList{u"Старт F2"_s, u"Пауза F3"_s, u"Стоп F4"_s, u"-"_s, u"Подсказка F5"_s,
                                 u"Статистика F6"_s, u"Карта F7"_s, u"История F8"_s, u"-"_s, u"Выход Ctrl+Q"_s}));
    QCOMPARE(Form1->SB_start->toolTip(), u"Старт (F2)"_s);
    QCOMPARE(Form1->SB_pause->toolTip(), u"Пауза (F3)"_s);
    QCOMPARE(Form1->SB_stop->toolTip(), u"Стоп (F4)"_s);

    const auto check = [](const char* state) {
        QVERIFY2(Form1->N_Start->isEnabled() == Form1->SB_start->isEnabled(), state);
        QVERIFY2(Form1->N_Pause->isEnabled() == Form1->SB_pause->isEnabled(), state);
        QVERIFY2(Form1->N_Stop->isEnabled() == Form1->SB_stop->isEnabled(), state);
        QVERIFY2(Form1->N_Hint->isEnabled() == !Form1->Panel_Turn->isHidden(), state);
        QVERIFY2(Form1->N_Pause->text().remove(u'&') == Form1->SB_pause->text(), state);
        QVERIFY2(Form1->N_Stats->isEnabled(), state);
    };
    check("loading");
    QVERIFY(!Form1->N_Start->isEnabled());
    Form1->Timer1Timer();
    check("idle");
    QVERIFY(Form1->N_Start->isEnabled());
    game.start();
    check("running");
    QVERIFY(Form1->N_Hint->isEnabled());
    Form1->SB_pauseClick();
    check("paused");
    QCOMPARE(Form1->N_Pause->text().remove(u'&'), u"Продолжить"_s);
    Form1->SB_pauseClick();
    check("resumed");
    Form1->SB_stopClick();
    check("stopped");
    QVERIFY(!Form1->N_Hint->isEnabled());
    game.start(u"0"_s);   // no usable limit: back to idle with a message
    check("refused start");
}

void TestOpponent::keysWorkAnywhereInTheWindow()
{
    FactsGame game;
    QTest::keyClick(Form1, Qt::Key_F2);
    QVERIFY(Form1->Timer_G->isActive());
    QCOMPARE(QApplication::focusWidget(), Form1->CB_Word);
    QTest::keyClick(Form1, Qt::Key_F2);   // Start is disabled during a game: nothing happens
    QCOMPARE(Form1->gameSeconds(), 0);
    Form1->Timer_GTimer();
    QTest::keyClick(Form1->CB_Word, Qt::Key_F3);
    QVERIFY(Form1->paused());
    QCOMPARE(Form1->SB_pause->text(), u"Продолжить"_s);
    Form1->SG_Game->setFocus();
    QTest::keyClick(Form1->SG_Game, Qt::Key_F3);
    QVERIFY(!Form1->paused());
    QVERIFY(Form1->Timer_G->isActive());
    Form1->CB_Yes_777->setFocus();
    QTest::keyClick(Form1->CB_Yes_777, Qt::Key_F4);
    QCOMPARE(game.answerer.messages(), QStringList{u"Стоп Игра! Победитель неизвестен!"_s});
    QVERIFY(idle());
    QTest::keyClick(Form1, Qt::Key_F4);   // Stop is disabled when idle: no second verdict
    QTest::keyClick(Form1, Qt::Key_F3);
    QCOMPARE(game.answerer.messages().size(), 1);
    QVERIFY(!Form1->paused());

    // The hint, the statistics and the map have keys of their own. A closed box leaves no active
    // window offscreen, and window keys need one.
    const auto activate = [] {
        Form1->activateWindow();
        return QTest::qWaitForWindowActive(Form1);
    };
    QVERIFY(activate());
    QTest::keyClick(Form1, Qt::Key_F5);   // no hint while idle
    QCOMPARE(game.answerer.messages().size(), 1);
    QTest::keyClick(Form1, Qt::Key_F2);
    QVERIFY(Form1->Timer_G->isActive());
    QTest::keyClick(Form1->CB_Word, Qt::Key_F5);
    QCOMPARE(game.answerer.messages().size(), 2);
    QVERIFY(game.answerer.messages().last().startsWith(u"Первый ход"_s));
    QVERIFY(activate());
    game.answerer.queueDialog([](QDialog* dialog) { dialog->reject(); });
    QTest::keyClick(Form1->CB_Word, Qt::Key_F6);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QVERIFY(activate());
    QTest::keyClick(Form1->CB_Word, Qt::Key_F7);
    QVERIFY(Form4 && Form4->isVisible());
}

void TestOpponent::hintNamesTheCountAndAnExample()
{
    FactsGame game;
    game.start();
    // The first move may be any city: the most populous of all is the example.
    Form1->N_Hint->trigger();
    QCOMPARE(game.answerer.messages().value(0), u"Первый ход — любой город: в списке осталось 12 городов. Например: Москва"_s);
    game.play(u"Москва"_s);   // the program answers Архангельск; the letter is К
    QCOMPARE(game.letter(), u"К"_s);
    Form1->N_Hint->trigger();
    QCOMPARE(game.answerer.messages().value(1), u"На букву «К» осталось 2 города. Например: Курск"_s);
    markUsed(u"Курск"_s);
    Form1->N_Hint->trigger();
    QCOMPARE(game.answerer.messages().value(2), u"На букву «К» остался 1 город. Например: Калуга"_s);
    markUsed(u"Калуга"_s);
    Form1->N_Hint->trigger();
    QCOMPARE(game.answerer.messages().value(3), u"На букву «К» осталось 0 городов."_s);
    QCOMPARE(Form1->Settings().stats().hints, 4);
    QCOMPARE(GameSettings().stats().hints, 0);   // written when the game ends
    Form1->SB_stopClick();
    QCOMPARE(GameSettings().stats().hints, 4);
}

void TestOpponent::everyFinishedGameCountsOnce()
{
    FactsGame game;
    // Stop before any move: no winner.
    game.start();
    Form1->SB_stopClick();
    // Stop while paused, after the program's reply: the program wins.
    game.start();
    game.play(u"Москва"_s);
    game.play(u"Калуга"_s);
    Form1->SB_pauseClick();
    Form1->SB_stopClick();
    // The game's time-out.
    game.start(u"1"_s);
    game.play(u"Новосибирск"_s);
    ticks(60);
    // The player's win: no free city on the letter for the program.
    game.start();
    markUsed(u"Анкона"_s);
    markUsed(u"Архангельск"_s);
    markUsed(u"Астрахань"_s);
    game.play(u"Москва"_s);
    // Neither a Stop when idle nor a Start without a usable limit is a game.
    Form1->SB_stopClick();
    game.start(u"-1"_s);
    QCOMPARE(game.answerer.messages(),
             (QStringList{u"Стоп Игра! Победитель неизвестен!"_s, u"Стоп Игра! Победила программа!"_s,
                          u"Стоп Игра! Победила программа!"_s, u"Стоп игра. Программа проиграла..."_s,
                          u"Не указано время игры..."_s}));
    const GameStats expected{4, 1, 2, 1, 4, 0};   // the longest: Москва, Архангельск, Калуга, Астрахань
    QCOMPARE(Form1->Settings().stats(), expected);
    // A restart reads the same from the configuration folder.
    QCOMPARE(GameSettings().stats(), expected);
    DestroyForms();
    CreateForms();
    QCOMPARE(Form1->Settings().stats(), expected);
}

void TestOpponent::statisticsWindowAndReset()
{
    FactsGame game;
    game.start();
    game.play(u"Москва"_s);
    Form1->SB_stopClick();
    QStringList shown;
    game.answerer.queueDialog([&shown](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), u"Статистика"_s);
        for (const char* name : {"Label_Games", "Label_PlayerWins", "Label_ProgramWins", "Label_Undecided",
                                 "Label_LongestGame", "Label_Hints", "Label_TwoPlayerGames"})
            shown << dialog->findChild<QLabel*>(QLatin1String(name))->text();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->buddy())
                shown << label->text();
        dialog->accept();
    });
    Form1->N_Stats->trigger();
    QCOMPARE(shown, (QStringList{u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"2"_s, u"0"_s, u"0"_s, u"Сыграно игр"_s,
                                 u"Побед игрока"_s, u"Побед программы"_s, u"Без победителя"_s,
                                 u"Самая длинная игра (ходов)"_s, u"Подсказок"_s, u"Игр вдвоём"_s}));

    // "Сбросить" asks first: "Нет" (the default) keeps the counts, "Да" clears them.
    TDlg_Stats dialog(Form1->Settings());
    game.answerer.clear();
    dialog.Btn_Reset->click();
    QCOMPARE(game.answerer.messages(), QStringList{u"Сбросить всю статистику игр?"_s});
    QCOMPARE(Form1->Settings().stats().games, 1);
    game.answerer.clear();
    game.answerer.queueBoxAnswer(u"Да"_s);
    dialog.Btn_Reset->click();
    QCOMPARE(Form1->Settings().stats(), GameStats());
    QCOMPARE(GameSettings().stats(), GameStats());
    QCOMPARE(dialog.Label_Games->text(), u"0"_s);
}

void TestOpponent::statisticsValuesAreReadWithTheirCaptions_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");   // after two games won by the player, one in 1 234 moves
    QTest::newRow("games") << u"Label_Games"_s << u"Сыграно игр"_s << u"2"_s;
    QTest::newRow("player") << u"Label_PlayerWins"_s << u"Побед игрока"_s << u"2"_s;
    QTest::newRow("program") << u"Label_ProgramWins"_s << u"Побед программы"_s << u"0"_s;
    QTest::newRow("undecided") << u"Label_Undecided"_s << u"Без победителя"_s << u"0"_s;
    QTest::newRow("longest") << u"Label_LongestGame"_s << u"Самая длинная игра (ходов)"_s << GroupedNumber(1234);
    QTest::newRow("hints") << u"Label_Hints"_s << u"Подсказок"_s << u"1"_s;
}

// A screen reader reads the count with its caption, and the count it reads follows a reset.
void TestOpponent::statisticsValuesAreReadWithTheirCaptions()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    GameSettings& settings = Form1->Settings();
    settings.countHint();
    settings.countGame(GameOutcome::PlayerWon, 1234);
    settings.countGame(GameOutcome::PlayerWon, 3);
    TDlg_Stats dialog(settings);
    dialog.show();
    auto* count = dialog.findChild<QLabel*>(label);
    QVERIFY(count);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(count);
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), caption + u": "_s + value);

    game.answerer.queueBoxAnswer(u"Да"_s);
    dialog.Btn_Reset->click();
    QCOMPARE(read->text(QAccessible::Name), caption + u": 0"_s);
}

QTEST_MAIN(TestOpponent)
#include "tst_opponent.moc"
