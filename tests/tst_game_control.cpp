// Start-up and the control of a game: loading at the first tick, Start / Pause / Stop, the time
// limit with its verdicts, and the states of the buttons and panels.

#include "gamefixture.h"
#include "widgets/piegauge.h"

#include <QApplication>
#include <QLabel>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kNoLimit = u"Не указано время игры..."_s;

struct WindowState {
    bool start, pause, stop, panel, clock, timeSettings;
};

WindowState windowState()
{
    return {Form1->SB_start->isEnabled(), Form1->SB_pause->isEnabled(), Form1->SB_stop->isEnabled(),
            !Form1->Panel_Turn->isHidden(), Form1->Timer_G->isActive(), Form1->CheckBox_TimeGame->isEnabled()};
}

#define QCOMPARE_STATE(expected)                                                                            \
    do {                                                                                                    \
        const WindowState s = windowState();                                                                \
        const WindowState e = expected;                                                                     \
        QCOMPARE(s.start, e.start);                                                                         \
        QCOMPARE(s.pause, e.pause);                                                                         \
        QCOMPARE(s.stop, e.stop);                                                                           \
        QCOMPARE(s.panel, e.panel);                                                                         \
        QCOMPARE(s.clock, e.clock);                                                                         \
        QCOMPARE(s.timeSettings, e.timeSettings);                                                           \
    } while (false)

const WindowState kLoading{false, false, false, false, false, true};
const WindowState kIdle{true, false, false, false, false, true};
const WindowState kRunning{false, true, true, true, true, false};
const WindowState kPaused{false, true, true, true, false, false};

void ticks(int n)
{
    for (int i = 0; i < n; ++i)
        Form1->Timer_GTimer();
}

QColor spinColor()
{
    return Form1->SE_TimeGame->palette().color(QPalette::Base);
}

}   // namespace

class TestGameControl : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void creationThenFirstTickLoadsTheLists();
    void firstTickComesByItself();
    void unreadableListIsReportedAndTheGameStaysUsable_data();
    void unreadableListIsReportedAndTheGameStaysUsable();

    void startRunsTheClock();
    void startWithoutUsableLimitStaysIdle_data();
    void startWithoutUsableLimitStaysIdle();
    void unlimitedGameNeedsNoLimit();
    void hugeLimitDoesNotOverflow();
    void limitLabelFollowsTheSpinEdit_data();
    void limitLabelFollowsTheSpinEdit();
    void timeSettingsRule();

    void timeOut_data();
    void timeOut();
    void unlimitedGameCountsOnWithoutTimeOut();
    void pauseStopsTheCountAndResumeContinues();
    void stopVerdict_data();
    void stopVerdict();
    void stopWhenIdleSaysNothing();
    void playersWinGivesTheTimeSettingsBack();
};

void TestGameControl::creationThenFirstTickLoadsTheLists()
{
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    QCOMPARE_STATE(kLoading);
    QVERIFY(Form1->firstTickPending());
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(Form1->Timer1->interval(), 100);
    QCOMPARE(Form1->Timer_G->interval(), 24 * 3600 * 1000);   // set by the fixture
    QVERIFY(Form1->Label_Win->isHidden());
    QCOMPARE(Form1->Label_GT->text(), u"   0 сек"_s);
    QCOMPARE(Form1->Label_TimeGame->text(), u"600 сек."_s);
    QCOMPARE(Form1->SG_Game->rowCount(), 2);
    QVERIFY(!Form1->Lists().MemTableEh_T->isOpen());

    Form1->Timer1Timer();
    QCOMPARE_STATE(kIdle);
    QVERIFY(!Form1->firstTickPending());
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(Form1->Timer1->interval(), 1000);
    QVERIFY(Form1->Label_Win->isVisibleTo(Form1));
    QCOMPARE(Form1->Label_Win->text(), u"Победитель:  Неизвестно..."_s);
    QVERIFY(Form1->Lists().MemTableEh_T->isFiltered());
    QCOMPARE(Form1->Lists().MemTableEh_T->recordCount(), fixtureCities().size());
    QCOMPARE(Form1->Lists().MemTableEh_C->recordCount(), 3);
    QVERIFY(game.answerer.messages().isEmpty());
    QVERIFY(!Form1->Label_DT->text().isEmpty() && Form1->Label_DT->text() != u"..."_s);

    // Later ticks only show the time: a city added meanwhile stays.
    QVERIFY(Form1->Lists().AddCity(u"Тамбов"_s, QString(), 1));
    Form1->Timer1Timer();
    QCOMPARE(Form1->Lists().MemTableEh_T->recordCount(), fixtureCities().size() + 1);
}

void TestGameControl::firstTickComesByItself()
{
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->firstTickPending(), 5000);
    QVERIFY(Form1->SB_start->isEnabled());
    QCOMPARE(Form1->Lists().MemTableEh_T->recordCount(), fixtureCities().size());
}

void TestGameControl::unreadableListIsReportedAndTheGameStaysUsable_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<int>("countries");
    QTest::addColumn<int>("cities");
    QTest::newRow("country list") << u"Countries.txt"_s << 0 << int(fixtureCities().size());
    QTest::newRow("city list") << u"Cities.txt"_s << 3 << 0;
}

void TestGameControl::unreadableListIsReportedAndTheGameStaysUsable()
{
    QFETCH(QString, broken);
    QFETCH(int, countries);
    QFETCH(int, cities);
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    // It exists but cannot be read: a folder of that name.
    QVERIFY(QFile::remove(game.path(broken)));
    QVERIFY(QDir().mkdir(game.path(broken)));

    Form1->Timer1Timer();
    QCOMPARE(game.answerer.messages().size(), 1);
    QVERIFY2(game.answerer.messages().first().contains(broken), qPrintable(game.answerer.messages().first()));
    QCOMPARE(game.answerer.captions(), QStringList{u"Cities"_s});
    QCOMPARE(Form1->Lists().MemTableEh_C->recordCount(), countries);
    QCOMPARE(Form1->Lists().MemTableEh_T->recordCount(), cities);
    QCOMPARE_STATE(kIdle);
    QVERIFY(Form1->Lists().MemTableEh_T->isFiltered());
    QVERIFY(Form1->Label_Win->isVisibleTo(Form1));
    game.start();
    QCOMPARE_STATE(kRunning);
}

void TestGameControl::startRunsTheClock()
{
    GameFixture game;
    game.start(u"3"_s);
    QCOMPARE_STATE(kRunning);
    QVERIFY(game.answerer.messages().isEmpty());
    QVERIFY(Form1->Btn_OK->isEnabled());
    QCOMPARE(Form1->SB_pause->text(), u"Пауза"_s);
    QCOMPARE(Form1->Label_Win->text(), u"Победитель: Неизвестно"_s);
    QCOMPARE(Form1->Label_TimeGame->text(), u"180 сек."_s);
    QCOMPARE(Form1->Gauge_G->maxValue(), 180);
    QCOMPARE(Form1->Gauge_G->progress(), 0);
    QVERIFY(!Form1->SE_TimeGame->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Form1->CB_Word);
    QCOMPARE(Form1->Lists().MemTableEh_T->filterText(), u"(USED<=0)"_s);
}

void TestGameControl::startWithoutUsableLimitStaysIdle_data()
{
    QTest::addColumn<QString>("limit");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << u"  "_s;
    QTest::newRow("not a number") << u"abc"_s;
    QTest::newRow("sign alone") << u"-"_s;
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("negative") << u"-5"_s;
}

void TestGameControl::startWithoutUsableLimitStaysIdle()
{
    QFETCH(QString, limit);
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    Form1->SB_stopClick();
    game.answerer.clear();

    game.start(limit);
    QCOMPARE(game.answerer.messages(), QStringList{kNoLimit});
    QCOMPARE_STATE(kIdle);
    QVERIFY(Form1->SE_TimeGame->isEnabled());
    QCOMPARE(Form1->SE_TimeGame->text(), limit);   // the player's text is kept for correcting
    QCOMPARE(game.moves(), 0);
}

void TestGameControl::unlimitedGameNeedsNoLimit()
{
    GameFixture game;
    QTest::mouseClick(Form1->CheckBox_TimeGame, Qt::LeftButton);
    QVERIFY(Form1->CheckBox_TimeGame->isChecked());
    game.start(QString());
    QVERIFY(game.answerer.messages().isEmpty());
    QCOMPARE_STATE(kRunning);
    ticks(100);
    QCOMPARE_STATE(kRunning);
    QCOMPARE(Form1->gameSeconds(), 100);
}

void TestGameControl::hugeLimitDoesNotOverflow()
{
    GameFixture game;
    game.start(u"2147483647"_s);
    QCOMPARE(Form1->Label_TimeGame->text(), u"128849018820 сек."_s);
    QCOMPARE(Form1->Gauge_G->maxValue(), std::numeric_limits<int>::max());
    ticks(5);
    QCOMPARE_STATE(kRunning);
    QCOMPARE(Form1->Gauge_G->percentDone(), 0);
}

void TestGameControl::limitLabelFollowsTheSpinEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("five") << u"5"_s << u"300 сек."_s;
    QTest::newRow("empty") << QString() << u"0 сек."_s;
    QTest::newRow("not a number") << u"x"_s << u"0 сек."_s;
    QTest::newRow("negative") << u"-1"_s << u"-60 сек."_s;
    QTest::newRow("largest") << u"2147483647"_s << u"128849018820 сек."_s;
    QTest::newRow("smallest") << u"-2147483648"_s << u"-128849018880 сек."_s;
}

void TestGameControl::limitLabelFollowsTheSpinEdit()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    GameFixture game;
    Form1->SE_TimeGame->setText(text);
    QCOMPARE(Form1->Label_TimeGame->text(), label);
}

void TestGameControl::timeSettingsRule()
{
    GameFixture game;
    const QColor moneyGreen(192, 220, 192);
    const QColor silver(192, 192, 192);
    QVERIFY(Form1->SE_TimeGame->isEnabled());
    QCOMPARE(spinColor(), moneyGreen);
    QVERIFY(Form1->Gauge_G->isVisibleTo(Form1));

    QTest::mouseClick(Form1->CheckBox_TimeGame, Qt::LeftButton);
    QVERIFY(!Form1->SE_TimeGame->isEnabled());
    QCOMPARE(spinColor(), silver);
    QVERIFY(!Form1->Gauge_G->isVisibleTo(Form1));
    QTest::mouseClick(Form1->CheckBox_TimeGame, Qt::LeftButton);
    QVERIFY(Form1->SE_TimeGame->isEnabled());
    QCOMPARE(spinColor(), moneyGreen);

    // Start and Stop only switch the spin edit; colour and gauge follow the check box alone.
    game.start();
    QVERIFY(!Form1->SE_TimeGame->isEnabled());
    QCOMPARE(spinColor(), moneyGreen);
    QVERIFY(Form1->Gauge_G->isVisibleTo(Form1));
    Form1->SB_stopClick();
    QVERIFY(Form1->SE_TimeGame->isEnabled());
}

void TestGameControl::timeOut_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("message");
    QTest::newRow("10 minutes, program answered") << u"10"_s << true << u"Победитель: Программа"_s
                                                  << u"Стоп Игра! Победила программа!"_s;
    QTest::newRow("1 minute, no move") << u"1"_s << false << u"Победитель: Неизвестно"_s
                                       << u"Стоп Игра! Победитель неизвестен!"_s;
}

void TestGameControl::timeOut()
{
    QFETCH(QString, minutes);
    QFETCH(bool, move);
    QFETCH(QString, winner);
    QFETCH(QString, message);
    GameFixture game;
    game.start(minutes);
    if (move)
        game.play(u"Москва"_s);
    const int limit = minutes.toInt() * 60;
    ticks(limit - 1);
    QCOMPARE_STATE(kRunning);
    QVERIFY(game.answerer.messages().isEmpty());
    QCOMPARE(Form1->Gauge_G->percentDone(), 100 * (limit - 1) / limit);

    Form1->Timer_GTimer();
    QCOMPARE(game.answerer.messages(), QStringList{message});   // one verdict, not two
    QCOMPARE(Form1->Label_Win->text(), winner);
    QCOMPARE(Form1->Label_GT->text(), u"   "_s + QString::number(limit) + u" сек"_s);
    QCOMPARE(Form1->Gauge_G->percentDone(), 100);
    QCOMPARE_STATE(kIdle);
    QCOMPARE(game.moves(), move ? 2 : 0);
}

void TestGameControl::unlimitedGameCountsOnWithoutTimeOut()
{
    GameFixture game;
    QTest::mouseClick(Form1->CheckBox_TimeGame, Qt::LeftButton);
    game.start(u"1"_s);
    ticks(200);
    QVERIFY(game.answerer.messages().isEmpty());
    QCOMPARE_STATE(kRunning);
    QCOMPARE(Form1->Label_GT->text(), u"   200 сек"_s);
    QCOMPARE(Form1->Gauge_G->progress(), Form1->Gauge_G->maxValue());   // full, not beyond
    QCOMPARE(Form1->Gauge_G->maxValue(), 60);
}

void TestGameControl::pauseStopsTheCountAndResumeContinues()
{
    GameFixture game;
    game.start();
    ticks(5);
    Form1->SB_pauseClick();
    QCOMPARE_STATE(kPaused);
    QVERIFY(Form1->paused());
    QVERIFY(!Form1->Btn_OK->isEnabled());
    QCOMPARE(Form1->SB_pause->text(), u"Продолжить"_s);

    Form1->SB_pauseClick();
    QCOMPARE_STATE(kRunning);
    QVERIFY(Form1->Btn_OK->isEnabled());
    QCOMPARE(Form1->SB_pause->text(), u"Пауза"_s);
    Form1->Timer_GTimer();
    QCOMPARE(Form1->gameSeconds(), 6);
    QCOMPARE(Form1->Label_GT->text(), u"   6 сек"_s);
    QCOMPARE(Form1->Gauge_G->progress(), 6);
}

void TestGameControl::stopVerdict_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("message");
    QTest::newRow("before any move") << false << false << u"Победитель: Неизвестно"_s
                                     << u"Стоп Игра! Победитель неизвестен!"_s;
    QTest::newRow("program answered") << true << false << u"Победитель: Программа"_s
                                      << u"Стоп Игра! Победила программа!"_s;
    QTest::newRow("paused") << true << true << u"Победитель: Программа"_s << u"Стоп Игра! Победила программа!"_s;
}

void TestGameControl::stopVerdict()
{
    QFETCH(bool, move);
    QFETCH(bool, pause);
    QFETCH(QString, winner);
    QFETCH(QString, message);
    GameFixture game;
    game.start();
    if (move)
        game.play(u"Москва"_s);
    if (pause)
        Form1->SB_pauseClick();
    QTest::mouseClick(Form1->SB_stop, Qt::LeftButton);
    QCOMPARE(game.answerer.messages(), QStringList{message});
    QCOMPARE(Form1->Label_Win->text(), winner);
    QCOMPARE_STATE(kIdle);
    QCOMPARE(Form1->SB_pause->text(), u"Пауза"_s);
    QCOMPARE(game.moves(), move ? 2 : 0);   // the log stays until the next Start
}

void TestGameControl::stopWhenIdleSaysNothing()
{
    GameFixture game;
    Form1->SB_stopClick();
    QVERIFY(game.answerer.messages().isEmpty());
    QCOMPARE_STATE(kIdle);
}

void TestGameControl::playersWinGivesTheTimeSettingsBack()
{
    GameFixture game(fixtureCountries(), {u"1|Москва|"_s});
    QTest::mouseClick(Form1->CheckBox_TimeGame, Qt::LeftButton);
    game.start(QString());   // unlimited, no limit given
    game.play(u"Москва"_s);
    QCOMPARE(game.answerer.messages(), QStringList{u"Стоп игра. Программа проиграла..."_s});
    QCOMPARE_STATE(kIdle);
    QVERIFY(!Form1->SE_TimeGame->isEnabled());   // still unlimited
    QCOMPARE(Form1->lastMover(), 2);
}

QTEST_MAIN(TestGameControl)
#include "tst_game_control.moc"
