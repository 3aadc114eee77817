// The rules both sides' moves share: the next letter, the move log, repeats, the program's choice,
// and the sizing of the log's columns and rows.

#include "gamefixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>

using namespace Qt::StringLiterals;

// Plays moves through Form1 and reads the results back from its log grid, then checks the sizing
// functions on small grids of their own. The tests that use Form1 construct a GameFixture first,
// and its helpers give the current letter, a log row joined with bars, and whether a city is used.
// A move flows from the city list through ProgramMove or directly through AppendMove into the log,
// which also resizes the columns. Expected widths are computed from the grid's font and screen, so
// the checks hold on different displays.
class TestTurnCore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so a modal window left behind
    // is reported against the case that opened it.
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void nextLetter_data();
    void nextLetter();
    void findCityRowSearchesTheMovesOnly();
    void initGameGridLeavesHeaderAndOneEmptyRow();
    void appendMoveNumbersRowsAndKeepsAnEmptyLastRow();
    void programMoveTakesFirstFreeCityInFileOrder();
    void programMoveWithoutCandidateChangesNothing();

    void replicateChar();
    void columnWidthFollowsCharacterCount();
    void longCellIsCappedAtHundredCharacters();
    void wideColumnTakesThreeQuartersOfTheScreen();
    void autoSizeColumnLimitsAndMeasuredWidths();
    void autoSizeColumnRejectsMissingColumns();
    void adjustRowHeightOnlyGrows();
    void userResizedColumnsAndRowsReturnAfterAMove();
};

// The name is read from its end to the first usable Russian letter, given in upper case. The signs
// ь, ъ and ы are passed over, as are characters outside the Russian alphabet, and ё becomes Е. If
// nothing is usable, the first character in upper case is taken.
void TestTurnCore::nextLetter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("soft sign skipped") << u"Пермь"_s << u"М"_s;
    QTest::newRow("short i counts") << u"Грозный"_s << u"Й"_s;
    QTest::newRow("yo inside") << u"Орёл"_s << u"Л"_s;
    QTest::newRow("hyphenated") << u"Новосибирск-Главный"_s << u"Й"_s;
    QTest::newRow("plain") << u"Мексика"_s << u"А"_s;
    QTest::newRow("ending in yo") << u"Бельё"_s << u"Е"_s;
    QTest::newRow("lower-case ending") << u"ёж"_s << u"Ж"_s;
    QTest::newRow("hard sign skipped") << u"Подъ"_s << u"Д"_s;
    QTest::newRow("yery skipped") << u"Сочы"_s << u"Ч"_s;
    // The four letters after Т are all of the skipped kind, so the search goes back to the very
    // first one.
    QTest::newRow("all three skipped") << u"Тыъьы"_s << u"Т"_s;
    QTest::newRow("apostrophe, hyphen, space") << u"Нью-Йорк"_s << u"К"_s;
    QTest::newRow("digit passed over") << u"Город 2"_s << u"Д"_s;
    // The final і is not a Russian letter, so the в before it decides.
    QTest::newRow("ukrainian i passed over") << u"Київі"_s << u"В"_s;
    QTest::newRow("latin name: first character") << u"Paris"_s << u"P"_s;
    QTest::newRow("latin lower case") << u"paris"_s << u"P"_s;
    // The digit and the soft sign both fail as a next letter, so the fallback returns the first
    // character, even though it is a soft sign.
    QTest::newRow("nothing usable, first is soft sign") << u"ь1"_s << u"Ь"_s;
    // The soft sign and the hyphen are passed over and ё is found at the very start. Expecting Е
    // instead of Ё shows that it is folded there too.
    QTest::newRow("only a leading yo counts") << u"ё-ь"_s << u"Е"_s;
}

void TestTurnCore::nextLetter()
{
    QFETCH(QString, name);
    QFETCH(QString, letter);
    GameFixture game;
    Form1->NextLetter(name);
    QCOMPARE(game.letter(), letter);
}

// A repeat is the same city however it is written; the header row names no city.
void TestTurnCore::findCityRowSearchesTheMovesOnly()
{
    GameFixture game;
    // The header cell of the city column reads Город, so a search that began at row 0 would report
    // a repeat before any move.
    QCOMPARE(Form1->FindCityRow(u"Город"_s), -1);   // the header alone
    Form1->AppendMove(u"Москва"_s, u"Россия"_s, u"Игрок"_s, QString());
    Form1->AppendMove(u"Орёл"_s, u"Россия"_s, u"Программа"_s, QString());
    Form1->AppendMove(u"Ростов-на-Дону"_s, u"Россия"_s, u"Игрок"_s, QString());
    Form1->AppendMove(u"Город"_s, QString(), u"Программа"_s, QString());
    QCOMPARE(Form1->FindCityRow(u"москва"_s), 1);
    // Case and blanks at the ends do not matter; the next two lines add that ё equals е and that a
    // hyphen equals a space.
    QCOMPARE(Form1->FindCityRow(u"  МОСКВА\t"_s), 1);
    QCOMPARE(Form1->FindCityRow(u"Орел"_s), 2);
    QCOMPARE(Form1->FindCityRow(u"ростов на дону"_s), 3);
    QCOMPARE(Form1->FindCityRow(u"Тверь"_s), -1);
    // The whole name has to match: Ростов is only the beginning of the city in row 3.
    QCOMPARE(Form1->FindCityRow(u"Ростов"_s), -1);
    QCOMPARE(Form1->FindCityRow(u"   "_s), -1);
    QCOMPARE(Form1->FindCityRow(u" - "_s), -1);    // not the empty last row
    QCOMPARE(Form1->FindCityRow(u"город"_s), 4);   // named in the game: a repeat
}

void TestTurnCore::initGameGridLeavesHeaderAndOneEmptyRow()
{
    GameFixture game;
    Form1->AppendMove(u"Москва"_s, u"Россия"_s, u"Игрок"_s, u"столица"_s);
    Form1->InitGameGrid();
    QCOMPARE(Form1->SG_Game->rowCount(), 2);
    QCOMPARE(Form1->SG_Game->columnCount(), 5);
    QCOMPARE(game.logRow(0), u"Nп/п|Город|Страна|Чей ход|Примечание"_s);
    QCOMPARE(game.cell(0, 0).at(0), QLatin1Char('N'));   // a Latin N, then Cyrillic
    // Four bars between five empty cells: the earlier move is gone, its note included.
    QCOMPARE(game.logRow(1), u"||||"_s);
}

void TestTurnCore::appendMoveNumbersRowsAndKeepsAnEmptyLastRow()
{
    GameFixture game;
    // Leftover text in the input box lets the check further down prove that AppendMove clears it.
    Form1->CB_Word->setEditText(u"остаток"_s);
    Form1->AppendMove(u"Москва"_s, u"Россия"_s, u"Игрок"_s, u"столица"_s);
    Form1->AppendMove(u"Архангельск"_s, QString(), u"Программа"_s, QString());
    QCOMPARE(game.logRow(1), u"1|Москва|Россия|Игрок|столица"_s);
    QCOMPARE(game.logRow(2), u"2|Архангельск||Программа|"_s);
    QCOMPARE(Form1->SG_Game->rowCount(), 4);
    QCOMPARE(game.logRow(3), u"||||"_s);
    // Two moves fill rows 1 and 2, so the current row is the empty row 3, where the next move will
    // go.
    QCOMPARE(Form1->SG_Game->currentRow(), 3);
    QVERIFY(Form1->CB_Word->currentText().isEmpty());
    QCOMPARE(QApplication::focusWidget(), Form1->CB_Word);
    // Fixed cells are shaded and cannot be selected; move cells can.
    QVERIFY(!(Form1->SG_Game->item(1, 0)->flags() & Qt::ItemIsSelectable));
    QVERIFY(!(Form1->SG_Game->item(0, 2)->flags() & Qt::ItemIsSelectable));
    QVERIFY(Form1->SG_Game->item(1, 1)->flags() & Qt::ItemIsSelectable);
    QCOMPARE(Form1->SG_Game->item(2, 0)->background().color(), QColor(192, 217, 217));
    QVERIFY(!(Form1->SG_Game->item(1, 1)->flags() & Qt::ItemIsEditable));
}

void TestTurnCore::programMoveTakesFirstFreeCityInFileOrder()
{
    // The fields are country code, name and note. Рим would precede Рязань alphabetically, so
    // taking Рязань first shows that the order of the file decides.
    GameFixture game(fixtureCountries(), {u"1|ростов| у Дона "_s, u"0|Рязань|  на Оке"_s, u"3|Рим|"_s});
    MemTable* cities = Form1->Lists().MemTableEh_T;
    // locate() makes the found row current, and MarkCurrentCityUsed() acts on the current row, so
    // the search has to succeed first.
    QVERIFY(cities->locate(u"CITY", u"ростов"_s, MemTable::CaseInsensitive));
    Form1->Lists().MarkCurrentCityUsed();

    Form1->Session().setLetter(u"Р"_s);
    QString name;
    Form1->ProgramMove(name);
    QCOMPARE(name, u"Рязань"_s);
    // The soft sign ending Рязань is passed over, which leaves Н for the player.
    QCOMPARE(game.letter(), u"Н"_s);
    QCOMPARE(game.logRow(1), u"1|Рязань||Программа|на Оке"_s);   // code 0: no country
    QVERIFY(game.isUsed(u"Рязань"_s));
    QVERIFY(!game.isUsed(u"Рим"_s));

    // The letter is now Н, so it has to be set back to Р for the second move to face the same
    // candidates. With ростов and Рязань used, Рим is left.
    Form1->Session().setLetter(u"Р"_s);
    Form1->ProgramMove(name);
    QCOMPARE(name, u"Рим"_s);
    QCOMPARE(game.logRow(2), u"2|Рим|Италия|Программа|"_s);
}

void TestTurnCore::programMoveWithoutCandidateChangesNothing()
{
    GameFixture game;
    Form1->AppendMove(u"Москва"_s, u"Россия"_s, u"Игрок"_s, u"столица"_s);
    Form1->Session().setLetter(u"Щ"_s);
    // The old text shows that ProgramMove empties the name when it finds no city; the caller can
    // tell by that.
    QString name = u"прежнее"_s;
    Form1->ProgramMove(name);
    QVERIFY(name.isEmpty());
    QCOMPARE(game.letter(), u"Щ"_s);
    QCOMPARE(game.moves(), 1);
    QCOMPARE(Form1->Lists().MemTableEh_T->recordCount(), fixtureCities().size());   // nothing marked used
}

void TestTurnCore::replicateChar()
{
    QCOMPARE(ReplicateChar(QChar(u'Ы'), 0), QString());
    QCOMPARE(ReplicateChar(QChar(u'Ы'), -2), QString());
    QCOMPARE(ReplicateChar(QChar(u'Ы'), 3), u"ЫЫЫ"_s);
}

namespace {

// A text wider than half the screen gets a half plus a quarter of it. On a screen of 1920 pixels a
// width of 960 stays, while 961 becomes 960 + 480 = 1440. The two divisions are rounded
// separately, so for odd sizes the sum may differ from three quarters taken at once.
int expectedWidth(const QTableWidget& grid, int characters)
{
    const int screen = grid.screen()->geometry().width();
    const int width = QFontMetrics(grid.font()).horizontalAdvance(QString(characters, QChar(u'Ы')));
    return width > screen / 2 ? screen / 2 + screen / 4 : width;
}

// The grid has no parent, so the caller owns it and keeps it in a unique_ptr. The minimum section
// size of 1 stops the header from widening narrow columns, which would hide the computed width.
QTableWidget* smallGrid(int pixelSize)
{
    auto* grid = new QTableWidget(3, 2);
    QFont font = grid->font();
    font.setPixelSize(pixelSize);
    grid->setFont(font);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    return grid;
}

}   // namespace

void TestTurnCore::columnWidthFollowsCharacterCount()
{
    GameFixture game;
    // Narrow and wide letters give the same width: the count matters, not the shapes.
    Form1->AppendMove(u"Иллит"_s, u"ШЖЩЮМ"_s, u"Игрок"_s, QString());
    // Иллит and the header Город both have 5 characters, and one is added to the longest: 6.
    QCOMPARE(Form1->SG_Game->columnWidth(1), expectedWidth(*Form1->SG_Game, 6));
    QCOMPARE(Form1->SG_Game->columnWidth(2), expectedWidth(*Form1->SG_Game, 7));   // "Страна" is 6
    QCOMPARE(Form1->SG_Game->columnWidth(4), expectedWidth(*Form1->SG_Game, 11));  // "Примечание"
    QCOMPARE(Form1->SG_Game->columnWidth(0), expectedWidth(*Form1->SG_Game, 5));   // "Nп/п"
}

void TestTurnCore::longCellIsCappedAtHundredCharacters()
{
    // The 2-pixel font keeps 101 wide letters within half the screen, so the cap on characters is
    // tested apart from the limit set by the screen.
    std::unique_ptr<QTableWidget> grid(smallGrid(2));
    grid->setItem(1, 1, new QTableWidgetItem(QString(150, QLatin1Char('i'))));
    // A MaxLen of 0 does not mean no limit: the 150 characters are cut to 100, and the usual extra
    // one makes 101.
    QCOMPARE(AutoSizeColumn(grid.get(), 1, 0, 0, QChar(u'Ы')), 101);
    const int width = QFontMetrics(grid->font()).horizontalAdvance(QString(101, QChar(u'Ы')));
    QVERIFY2(width <= grid->screen()->geometry().width() / 2, "font too large for this check");
    QCOMPARE(grid->columnWidth(1), width);
}

void TestTurnCore::wideColumnTakesThreeQuartersOfTheScreen()
{
    GameFixture game;
    Form1->AppendMove(QString(150, QLatin1Char('x')), QString(), u"Игрок"_s, QString());
    const int screen = Form1->SG_Game->screen()->geometry().width();
    // The check depends on this: if 101 letters fitted in half the screen, the column would keep
    // its plain text width.
    QVERIFY(QFontMetrics(Form1->SG_Game->font()).horizontalAdvance(QString(101, QChar(u'Ы'))) > screen / 2);
    QCOMPARE(Form1->SG_Game->columnWidth(1), screen / 2 + screen / 4);
}

void TestTurnCore::autoSizeColumnLimitsAndMeasuredWidths()
{
    std::unique_ptr<QTableWidget> grid(smallGrid(10));
    const QFontMetrics metrics(grid->font());
    grid->setItem(0, 0, new QTableWidgetItem(u"abc"_s));
    // The longest cell has 20 characters, which puts it above the MaxLen of 5 and below the MinLen
    // of 30 used next.
    grid->setItem(2, 0, new QTableWidgetItem(QString(20, QLatin1Char('m'))));

    QCOMPARE(AutoSizeColumn(grid.get(), 0, 0, 5, QChar(u'Ы')), 6);      // capped by MaxLen, then + 1
    QCOMPARE(grid->columnWidth(0), metrics.horizontalAdvance(QString(6, QChar(u'Ы'))));
    QCOMPARE(AutoSizeColumn(grid.get(), 0, 30, 0, QChar(u'Ы')), 31);    // raised to MinLen
    QCOMPARE(AutoSizeColumn(grid.get(), 0, 30, 10, QChar(u'Ы')), 31);   // MaxLen below MinLen yields
    QCOMPARE(AutoSizeColumn(grid.get(), 1, 0, 0, QChar(u'Ы')), 2);      // empty column: one + 1

    // Without a fill character the cells' own widths count, plus one "w".
    QCOMPARE(AutoSizeColumn(grid.get(), 0, 0, 0, QChar()), 20);
    QCOMPARE(grid->columnWidth(0), metrics.horizontalAdvance(QString(20, QLatin1Char('m')))
                                       + metrics.horizontalAdvance(QLatin1Char('w')));
}

void TestTurnCore::autoSizeColumnRejectsMissingColumns()
{
    std::unique_ptr<QTableWidget> grid(smallGrid(10));
    // A width that no sizing would give by chance, so the later checks show that the refused calls
    // left the column alone.
    grid->setColumnWidth(1, 77);
    QCOMPARE(AutoSizeColumn(grid.get(), 2, 0, 0, QChar(u'Ы')), 0);
    QCOMPARE(AutoSizeColumn(grid.get(), -1, 0, 0, QChar(u'Ы')), 0);
    QCOMPARE(grid->columnWidth(1), 77);
    QVERIFY(!AutoSizeGrid(nullptr, true, 0, QChar(u'Й'), QChar(u'Ы')));
    // Without rows there is no cell to measure, not even a header, so the sizing returns 0 and the
    // width stays.
    grid->setRowCount(0);
    QCOMPARE(AutoSizeColumns(grid.get(), true, QChar(u'Ы')), 0);
    QCOMPARE(AutoSizeColumn(grid.get(), 1, 0, 0, QChar(u'Ы')), 0);
    QCOMPARE(grid->columnWidth(1), 77);
}

void TestTurnCore::adjustRowHeightOnlyGrows()
{
    std::unique_ptr<QTableWidget> grid(smallGrid(10));
    // The header's own minimum could otherwise hold the height up and mask what AdjustRowHeight
    // does.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(24);
    QCOMPARE(AdjustRowHeight(grid.get(), 0, true, QChar(u'Й')), 0);
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 24);   // a 10-pixel font needs less

    QFont big = grid->font();
    big.setPixelSize(60);
    grid->setFont(big);
    const int h = QFontMetrics(big).height();
    AdjustRowHeight(grid.get(), 0, false, QChar(u'Й'));
    // The height is the font's height plus an eighth, in whole pixels: a font height of 70 would
    // give 70 + 8 = 78.
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), h + h / 8);
    QCOMPARE(grid->rowHeight(2), h + h / 8);
    // Painting has to be on again afterwards, or the grid would stop showing changes.
    QVERIFY(grid->updatesEnabled());
}

void TestTurnCore::userResizedColumnsAndRowsReturnAfterAMove()
{
    GameFixture game;
    Form1->AppendMove(u"Москва"_s, u"Россия"_s, u"Игрок"_s, QString());
    const int computed = Form1->SG_Game->columnWidth(1);
    Form1->SG_Game->setColumnWidth(1, computed + 200);
    Form1->SG_Game->setRowHeight(1, 70);
    // Тверь is shorter than Москва, so the longest name is unchanged and the column must return to
    // exactly the earlier width.
    Form1->AppendMove(u"Тверь"_s, u"Россия"_s, u"Программа"_s, QString());
    QCOMPARE(Form1->SG_Game->columnWidth(1), computed);
    QCOMPARE(Form1->SG_Game->rowHeight(1), 24);
    QCOMPARE(Form1->SG_Game->rowHeight(2), 24);
}

// The tests create widgets and measure fonts, so this main has to make a full QApplication.
QTEST_MAIN(TestTurnCore)
#include "tst_turn_core.moc"
