// Whole games through the real widgets: the player's move with every refusal, trust mode, the
// program's reply, the player's win, and the keyboard rules of the main window.

#include "gamefixture.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>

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
    void cityIsFoundHoweverItIsWritten_data();
    void cityIsFoundHoweverItIsWritten();
    void repeatInAnotherSpellingIsRefused();
    void headerWordIsARepeatOnceNamed();
    void cityRenamedInTheListsWindowIsPlayable();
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
    QCOMPARE(Form1->Lists().MemTableEh_T->filterText(), u"(USED<=0)"_s);
    QVERIFY(Form1->Lists().MemTableEh_T->isFiltered());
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
    Form1->Session().setLetter(u" е "_s);
    game.play(u"Ёлово"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kSubject});
    QCOMPARE(game.letter(), u"Е"_s);   // stored trimmed and upper-cased
    game.play(u"елабуга"_s);
    QCOMPARE(game.moves(), 2);
    QCOMPARE(game.logRow(2), u"2|Анапа|Россия|Программа|"_s);
}

void TestGame::cityIsFoundHoweverItIsWritten_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<QString>("letter");   // the required letter; empty: the first move
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("city");     // the city marked used
    QTest::addColumn<QString>("row");      // the player's row in the log: the word as typed
    QTest::newRow("ye for yo") << false << "" << u"орел"_s << u"Орёл"_s << u"1|орел|Россия|Игрок|"_s;
    QTest::newRow("ye for yo, letter Е") << false << u"Е"_s << u"Елкино"_s << u"Ёлкино"_s << u"1|Елкино|Италия|Игрок|"_s;
    QTest::newRow("space for hyphen") << false << "" << u"ростов на дону"_s << u"Ростов-на-Дону"_s
                                      << u"1|ростов на дону|Россия|Игрок|юг"_s;
    QTest::newRow("hyphen for space") << false << "" << u"Пунта-Аренас"_s << u"Пунта Аренас"_s
                                      << u"1|Пунта-Аренас||Игрок|"_s;
    QTest::newRow("line break pasted") << false << "" << u"Ростов\r\nна-Дону\n"_s << u"Ростов-на-Дону"_s
                                       << u"1|Ростов  на-Дону|Россия|Игрок|юг"_s;
    QTest::newRow("trust, ye for yo") << true << "" << u"ОРЕЛ"_s << u"Орёл"_s << u"1|ОРЕЛ|Россия|Игрок|"_s;
}

void TestGame::cityIsFoundHoweverItIsWritten()
{
    QFETCH(bool, trust);
    QFETCH(QString, letter);
    QFETCH(QString, word);
    QFETCH(QString, city);
    QFETCH(QString, row);
    GameFixture game(fixtureCountries(), fixtureCities() + QStringList{u"1|Орёл|"_s, u"3|Ёлкино|"_s,
                                                                      u"1|Ростов-на-Дону|юг"_s, u"0|Пунта Аренас|"_s});
    Form1->CB_Yes_777->setChecked(trust);
    game.start();
    Form1->Session().setLetter(letter);
    game.play(word);
    QVERIFY2(!game.answerer.messages().contains(kUnknown) && !game.answerer.messages().contains(kSubject),
             qPrintable(game.answerer.messages().join(u'/')));
    QCOMPARE(game.logRow(1), row);
    QVERIFY(game.isUsed(city));
}

void TestGame::repeatInAnotherSpellingIsRefused()
{
    GameFixture game(fixtureCountries(), {u"1|Орёл|"_s, u"1|Липово|"_s, u"1|Омск|"_s});
    game.start();
    game.play(u"Орёл"_s);   // Липово answers: О is required
    QCOMPARE(game.moves(), 2);
    game.play(u"орел"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kRepeat});
    QCOMPARE(Form1->SG_Game->currentRow(), 1);
    QCOMPARE(game.moves(), 2);
}

// The header of the log names no city: a word equal to it is a repeat only when a move named it.
void TestGame::headerWordIsARepeatOnceNamed()
{
    GameFixture game(fixtureCountries(), {u"3|Домбург|"_s});
    Form1->CB_Yes_777->setChecked(true);
    game.start();
    game.play(u"Город"_s);
    QVERIFY(game.answerer.messages().isEmpty());
    QCOMPARE(game.logRow(1), u"1|Город|???|Игрок|На совести Игрока..."_s);
    QCOMPARE(game.logRow(2), u"2|Домбург|Италия|Программа|"_s);   // Г is required
    game.play(u"город"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kRepeat});
    QCOMPARE(Form1->SG_Game->currentRow(), 1);
    QCOMPARE(game.moves(), 2);
}

// A name typed into the lists window with a space after it is stored trimmed, so the game finds
// the city in both tables.
void TestGame::cityRenamedInTheListsWindowIsPlayable()
{
    GameFixture game;
    game.answerer.queueDialog([](QDialog* dialog) {
        auto* grid = dialog->findChild<QTableView*>(u"DBGrid1"_s);
        QVERIFY(grid);
        QModelIndex cell;
        for (int r = 0; r < grid->model()->rowCount() && !cell.isValid(); ++r)
            if (grid->model()->index(r, 0).data().toString() == u"Тверь"_s)
                cell = grid->model()->index(r, 0);
        QVERIFY(cell.isValid());
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(u"Зюзино "_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell.data().toString(), u"Зюзино"_s);
        dialog->findChild<QPushButton*>(u"OkBtn"_s)->click();
    });
    Form1->N2Click();
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    game.start();
    game.play(u"Зюзино"_s);
    QCOMPARE(game.answerer.messages(), QStringList{kProgramLost});   // no city on О is left
    QCOMPARE(game.logRow(1), u"1|Зюзино|Россия|Игрок|"_s);
    QVERIFY(game.isUsed(u"Зюзино"_s));
}

void TestGame::knownButNotFreeCityIsAFault()
{
    GameFixture game;
    game.start();
    // Marked used outside the log, as the Countries-Cities window can do.
    QVERIFY(Form1->Lists().MemTableEh_T->locate(u"CITY", u"Тверь"_s, MemTable::CaseInsensitive));
    Form1->Lists().MarkCurrentCityUsed();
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
    QVERIFY(Form1->Lists().MemTableEh_T->isFiltered());
}

void TestGame::trustModeTakesAlreadyUsedKnownCity()
{
    GameFixture game;
    game.start();
    QVERIFY(Form1->Lists().MemTableEh_T->locate(u"CITY", u"Ницца"_s, MemTable::CaseInsensitive));
    Form1->Lists().MarkCurrentCityUsed();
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
