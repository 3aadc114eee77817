// Whole games through the real widgets: the player's move with every refusal, trust mode, the
// program's reply, the player's win, and the keyboard rules of the main window.

#include "gamefixture.h"

#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString kSubject = u"Ну, ты и Субъект !  Грамоте не обучен, что ли ?"_s;
const QString kRepeat = u"Такой город уже был !"_s;
const QString kUnknown = u"А нет такого города и все тут !"_s;
const QString kFault = u"Сбой в программе(1) !"_s;
const QString kProgramLost = u"Стоп игра. Программа проиграла..."_s;

bool isIdle()
{
    return Form1->SB_start->isEnabled() && !Form1->SB_stop->isEnabled() && !Form1->SB_pause->isEnabled()
           && Form1->Panel_Turn->isHidden() && !Form1->Timer_G->isActive() && !Form1->paused()
           && Form1->CheckBox_TimeGame->isEnabled();
}

}   // namespace

class TestGame : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void scriptedGame();
    void refusalKeepsTheWordAndTheGame();
    void yoIsNotFoldedOnThePlayersSide();
    void knownButNotFreeCityIsAFault();
    void trustModeTakesKnownCityWithItsCountryAndMarksItUsed();
    void trustModeTakesAlreadyUsedKnownCity();
    void emptyTablesRefuseEveryWordButTrust();
    void startBeginsAFreshGame();

    void enterRule_data();
    void enterRule();
    void enterOnTheOkButtonConfirmsOnce();
    void enterWhilePausedDoesNothing();
};

// One game from the first move to the player's win, with a refusal of every kind on the way.
void TestGame::scriptedGame()
{
    struct Step {
        QString word;
        bool trust;
        QStringList messages;
        QStringList newRows;    // log rows added by this step
        QString letter;         // required letter afterwards
        int lastMover;
    };
    const Step script[] = {
        {u"москва"_s, false, {}, {u"1|москва|Россия|Игрок|столица"_s, u"2|Архангельск|Россия|Программа|порт"_s},
         u"К"_s, 1},
        {u"Калуга"_s, false, {}, {u"3|Калуга|Россия|Игрок|"_s, u"4|Астрахань|Россия|Программа|"_s}, u"Н"_s, 1},
        {u" Новосибирск "_s, false, {}, {u"5|Новосибирск|Россия|Игрок|"_s, u"6|Курск||Программа|"_s}, u"К"_s, 1},
        {u"КУРСК"_s, false, {kRepeat}, {}, u"К"_s, 1},
        {u"Казань"_s, false, {kUnknown}, {}, u"К"_s, 1},
        {u"Тверь"_s, false, {kSubject}, {}, u"К"_s, 1},
        {u"К"_s, false, {}, {}, u"К"_s, 1},
        {u"Кострома"_s, true, {},
         {u"7|Кострома|???|Игрок|На совести Игрока..."_s, u"8|Анкона|Италия|Программа|"_s}, u"А"_s, 1},
        // No free city on А is left: the player wins at once.
        {u"Алушта"_s, true, {kProgramLost}, {u"9|Алушта|???|Игрок|На совести Игрока..."_s}, u"А"_s, 2},
    };

    GameFixture game;
    game.start();
    QVERIFY(Form1->Timer_G->isActive());
    int rows = 0;
    for (const Step& step : script) {
        const QString context = u"after "_s + step.word;
        game.answerer.clear();
        Form1->CB_Yes_777->setChecked(step.trust);
        game.play(step.word);
        QCOMPARE(game.answerer.messages(), step.messages);
        for (const QString& row : step.newRows) {
            ++rows;
            QVERIFY2(game.logRow(rows) == row, qPrintable(context + u": "_s + game.logRow(rows)));
        }
        QVERIFY2(game.moves() == rows, qPrintable(context));
        QVERIFY2(game.letter() == step.letter, qPrintable(context + u": "_s + game.letter()));
        QVERIFY2(Form1->lastMover() == step.lastMover, qPrintable(context));
    }
    QCOMPARE(Form1->Label_Win->text(), u"Победитель: Игрок"_s);
    QVERIFY(isIdle());
    QVERIFY(game.isUsed(u"Москва"_s));
    QVERIFY(game.isUsed(u"Анкона"_s));
    QVERIFY(!game.isUsed(u"Тверь"_s));
    QCOMPARE(Form2->MemTableEh_T->filterText(), u"(USED<=0)"_s);
    QVERIFY(Form2->MemTableEh_T->isFiltered());
}

void TestGame::refusalKeepsTheWordAndTheGame()
{
    GameFixture game;
    game.start();
    game.play(u"Калуга"_s);   // answered with Архангельск: К is required
    game.play(u"Тула"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kSubject});
    QCOMPARE(Form1->CB_Word->currentText(), u"Тула"_s);
    game.play(u"калуга"_s);
    QCOMPARE(game.answerer.messages(), (QStringList{kSubject, kRepeat}));
    QCOMPARE(Form1->SG_Game->currentRow(), 1);   // the earlier row is shown
    QCOMPARE(Form1->CB_Word->currentText(), u"калуга"_s);
    QCOMPARE(game.moves(), 2);
    QCOMPARE(game.letter(), u"К"_s);
    QCOMPARE(Form1->lastMover(), 1);
    QVERIFY(Form1->Timer_G->isActive());
}

void TestGame::yoIsNotFoldedOnThePlayersSide()
{
    GameFixture game(fixtureCountries(), {u"1|Ёлово|"_s, u"1|Елабуга|"_s, u"1|Анапа|"_s});
    game.start();
    Form1->Edit_Letter->setText(u" е "_s);
    game.play(u"Ёлово"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kSubject});
    QCOMPARE(game.letter(), u"Е"_s);   // stored trimmed and upper-cased
    game.play(u"елабуга"_s);
    QCOMPARE(game.moves(), 2);
    QCOMPARE(game.logRow(2), u"2|Анапа|Россия|Программа|"_s);
}

void TestGame::knownButNotFreeCityIsAFault()
{
    GameFixture game;
    game.start();
    // Marked used outside the log, as the Countries-Cities window can do.
    QVERIFY(Form2->MemTableEh_T->locate(u"CITY", u"Тверь"_s, MemTable::CaseInsensitive));
    Form2->MarkCurrentCityUsed();
    game.play(u"Тверь"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kFault});
    QCOMPARE(game.moves(), 0);
}

void TestGame::trustModeTakesKnownCityWithItsCountryAndMarksItUsed()
{
    GameFixture game;
    game.start();
    Form1->CB_Yes_777->setChecked(true);
    game.play(u"Пермь"_s);
    QCOMPARE(game.logRow(1), u"1|Пермь|Россия|Игрок|"_s);
    QVERIFY(game.isUsed(u"Пермь"_s));
    // М: Москва is the only city on М and is free.
    QCOMPARE(game.logRow(2), u"2|Москва|Россия|Программа|столица"_s);
    QVERIFY(Form2->MemTableEh_T->isFiltered());
}

void TestGame::trustModeTakesAlreadyUsedKnownCity()
{
    GameFixture game;
    game.start();
    QVERIFY(Form2->MemTableEh_T->locate(u"CITY", u"Ницца"_s, MemTable::CaseInsensitive));
    Form2->MarkCurrentCityUsed();
    Form1->CB_Yes_777->setChecked(true);
    game.play(u"ницца"_s);
    QCOMPARE(game.logRow(1), u"1|ницца|Франция|Игрок|"_s);
    QCOMPARE(game.logRow(2), u"2|Архангельск|Россия|Программа|порт"_s);
}

void TestGame::emptyTablesRefuseEveryWordButTrust()
{
    GameFixture game({}, {});
    game.start();
    game.play(u"Москва"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kUnknown});
    Form1->CB_Yes_777->setChecked(true);
    game.play(u"Москва"_s);
    QCOMPARE(game.answerer.messages(), (QStringList{kUnknown, kProgramLost}));
    QCOMPARE(game.logRow(1), u"1|Москва|???|Игрок|На совести Игрока..."_s);
    QCOMPARE(Form1->Label_Win->text(), u"Победитель: Игрок"_s);
    QVERIFY(isIdle());
}

void TestGame::startBeginsAFreshGame()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    Form1->SB_stopClick();
    QCOMPARE(game.moves(), 2);   // the last game's log stays visible in idle
    game.start();
    QCOMPARE(game.moves(), 0);
    QCOMPARE(game.letter(), QString());
    QCOMPARE(Form1->lastMover(), 0);
    QVERIFY(!game.isUsed(u"Москва"_s));
    QVERIFY(!game.isUsed(u"Архангельск"_s));
    game.play(u"Москва"_s);
    QCOMPARE(game.logRow(2), u"2|Архангельск|Россия|Программа|порт"_s);
}

void TestGame::enterRule_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("word entry") << u"CB_Word"_s << int(Qt::NoModifier) << true;
    QTest::newRow("word entry, shift") << u"CB_Word"_s << int(Qt::ShiftModifier) << true;
    QTest::newRow("word entry, ctrl") << u"CB_Word"_s << int(Qt::ControlModifier) << true;
    QTest::newRow("move log") << u"SG_Game"_s << int(Qt::NoModifier) << true;
    QTest::newRow("move log, shift") << u"SG_Game"_s << int(Qt::ShiftModifier) << false;
    QTest::newRow("trust switch") << u"CB_Yes_777"_s << int(Qt::NoModifier) << true;
    QTest::newRow("letter box") << u"Edit_Letter"_s << int(Qt::NoModifier) << true;
    QTest::newRow("letter box, alt") << u"Edit_Letter"_s << int(Qt::AltModifier) << false;
    QTest::newRow("keypad enter on the log") << u"SG_Game"_s << int(Qt::KeypadModifier) << true;
}

void TestGame::enterRule()
{
    QFETCH(QString, target);
    QFETCH(int, modifiers);
    QFETCH(bool, confirms);
    GameFixture game;
    game.start();
    auto* widget = Form1->findChild<QWidget*>(target);
    QVERIFY(widget);
    Form1->CB_Word->setEditText(u"Москва"_s);
    const Qt::Key key = modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    QTest::keyClick(widget, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(game.moves(), confirms ? 2 : 0);
    QVERIFY(game.answerer.messages().isEmpty());
}

void TestGame::enterOnTheOkButtonConfirmsOnce()
{
    GameFixture game;
    game.start();
    Form1->CB_Word->setEditText(u"Москва"_s);
    QTest::keyClick(Form1->Btn_OK, Qt::Key_Return);
    QCOMPARE(game.moves(), 2);
    QVERIFY(game.answerer.messages().isEmpty());
}

void TestGame::enterWhilePausedDoesNothing()
{
    GameFixture game;
    game.start();
    Form1->SB_pauseClick();
    game.play(u"Москва"_s);
    QTest::keyClick(Form1->SG_Game, Qt::Key_Return);
    QCOMPARE(game.moves(), 0);
    QVERIFY(game.answerer.messages().isEmpty());
    Form1->SB_pauseClick();
    QTest::keyClick(Form1->CB_Word, Qt::Key_Return);
    QCOMPARE(game.moves(), 2);
}

QTEST_MAIN(TestGame)
#include "tst_game.moc"
