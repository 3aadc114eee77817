// The Countries-Cities window: its search, its grids and navigator bars over the record tables,
// and how it closes.

#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "kvel_02_DB.h"
#include "widgets/dbnavigator.h"
#include "core/memtable.h"
#include "widgets/tablemodel.h"
#include "core/textfile.h"
#include "core/translations.h"
#include "support/modalanswerer.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QValidator>

#include <memory>

namespace {

// Record order of the city table; the fillers push the rest out of sight in the grid.
constexpr int kFillers = 60;
// Listed in the order they are added after the fillers, and the search cases depend on that order.
// Вологда, владимир, Волгоград and Вена share a first letter, Ростов precedes Ростов на Дону, one
// name starts in lower case and one is spelled with ё.
const QStringList kCities = {QStringLiteral("Москва"),  QStringLiteral("Вологда"),
                             QStringLiteral("владимир"), QStringLiteral("Волгоград"),
                             QStringLiteral("Вена"),     QStringLiteral("Ростов"),
                             QStringLiteral("Ростов на Дону"), QStringLiteral("Тула"),
                             QStringLiteral("Орёл")};
// Marked used by init(), so the filter hides it although the table still holds it. With 60 fillers
// and 9 cities the table has 69 records and the grid 68 rows.
const QString kUsedCity = QStringLiteral("Вологда");

// Column numbers of the city grid's model, in the order of its headers. They are not field numbers
// of the table; those come from fieldIndex().
enum CityColumn { CityCol, NoteCol, CountryCol, UsedCol };

// Packs the enabled flags into a string, one character per button in the order of the
// DBNavigator::Button values, so a whole bar compares at once. On the first record, for example,
// it gives "001111001".
QString buttonStates(const DBNavigator* nav)
{
    QString states;
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        states += nav->button(DBNavigator::Button(b))->isEnabled() ? u'1' : u'0';
    return states;
}

// Clicks a button of the next message box and keeps its text: the answerer clicks only default
// buttons, and cannot answer a box opened from inside one of its own dialog actions.
void answerNextBox(QMessageBox::StandardButton answer, QString* text = nullptr)
{
    // Must be called before the click that opens the box: that click does not return until the box
    // closes, and the timer fires inside the box's own event loop.
    QTimer::singleShot(10, [answer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box is not up yet, so try again in another 10 ms. `text` must therefore stay alive
        // until the box has been answered.
        if (!box) {
            answerNextBox(answer, text);
            return;
        }
        // Read before the click, because the click ends the box and the pointer may not be used
        // afterwards.
        if (text)
            *text = box->text();
        box->button(answer)->click();
    });
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and again around every data row, so
// each case starts with fresh tables, a fresh window and an empty directory.
class TestForm2Window : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowLayout();
    void gridsShowTheDeclaredFields();
    void searchFindsFirstListedCity_data();
    void searchFindsFirstListedCity();
    void onlyFreeCitiesAreListed();
    void gridFollowsTableChangedWhileHidden();
    void navigatorButtonStates_data();
    void navigatorButtonStates();
    void insertedRowTakesTypedCity();
    void markingUsedInGridHidesTheCity();
    void cancelDropsAnInsert();
    void leavingAnUntouchedInsertDropsIt();
    void deleteAsksFirst();
    void editedCountryMovesWithItsOrder();
    void cellTextIsChecked_data();
    void cellTextIsChecked();
    void editorTurnsSeparatorsIntoSpaces_data();
    void editorTurnsSeparatorsIntoSpaces();
    void nameTwiceKeepsTheEditorOpen_data();
    void nameTwiceKeepsTheEditorOpen();
    void longValueStaysWhole();
    void deleteConfirmationSpeaksRussian();
    void emptyIntegerReadsAndSavesZero();
    void closingRebuildsTheCityIndex();
    void tabWalksTheCellsOfTheNewRow();
    void newRowWithoutANameIsNeverStored();
    void escapeDoesNotClose();
    void enterInGridEditsTheCell();
    void enterInSearchBoxAccepts();
    void closeButtonsEndTheModalRun_data();
    void closeButtonsEndTheModalRun();

private:
    void show();
    QTableView* cityGrid() const { return m_form->findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    QTableView* countryGrid() const { return m_form->findChild<QTableView*>(QStringLiteral("DBGrid_С")); }
    DBNavigator* cityNavigator() const { return m_form->findChild<DBNavigator*>(QStringLiteral("DBNavigator2")); }
    QLineEdit* searchBox() const { return m_form->findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    TableModel* cityModel() const { return qobject_cast<TableModel*>(cityGrid()->model()); }
    // Asks the table, not the grid. Tests compare it with the grid's current index to see that the
    // two agree on the current record.
    QString currentCity() const { return m_lists->MemTableEh_T->stringValue(u"CITY"); }
    QStringList listedCities() const;
    int rowOfCity(const QString& name) const;
    void selectCity(const QString& name);
    static void typeIntoCell(QTableView* grid, const QModelIndex& index, const QString& text);
    // Types into the cell editor open now and leaves it with `key`; the editor left.
    static QPointer<QLineEdit> typeIntoOpenEditor(QTableView* grid, const QString& text, Qt::Key key);

    // The window holds a reference to the lists, so it is declared after them: members are
    // destroyed in reverse order, the window first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityLists> m_lists;
    std::unique_ptr<TForm2> m_form;
};

// Fills the tables, then marks one city used, then switches the filter on. The resulting grid rows
// are 0 to 59 for the fillers, 60 Москва, 61 владимир, 62 Волгоград, 63 Вена, 64 Ростов, 65 Ростов
// на Дону, 66 Тула, 67 Орёл.
void TestForm2Window::init()
{
    // An editor closed twice or opened on a moving row shows up as a warning of the view.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("edit")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The closing slash is needed because file names are appended to ProgramDir directly, as in
    // ProgramDir + "Cities.txt". Saved lists thus land in the temporary directory.
    ProgramDir = m_dir->path() + u'/';
    m_lists = std::make_unique<CityLists>();
    m_form = std::make_unique<TForm2>(*m_lists);
    // A plain pointer to the window that m_form owns; cleanup() clears it again.
    Form2 = m_form.get();
    MemTable* c = m_lists->MemTableEh_C;
    MemTable* t = m_lists->MemTableEh_T;
    c->open();
    m_lists->MemTableEh_T0->open();
    t->open();
    const int country = c->fieldIndex(u"COUNTRY");
    const int code = c->fieldIndex(u"CODE");
    // Added out of alphabetical order on purpose, so that gridsShowTheDeclaredFields() can tell
    // sorting from mere insertion order.
    c->appendRecord({{country, QStringLiteral("Россия")}, {code, 643}});
    c->appendRecord({{country, QStringLiteral("Австрия")}, {code, 40}});
    c->appendRecord({{country, QStringLiteral("Украина")}, {code, 804}});
    for (int i = 0; i < kFillers; ++i)
        QVERIFY(m_lists->AddCity(QStringLiteral("Абакан %1").arg(i), {}, 643));
    // Вена alone gets country code 40. The cell checks rely on it: a refused code must leave 40 in
    // the cell.
    for (const QString& city : kCities)
        QVERIFY(m_lists->AddCity(city, QStringLiteral("заметка"), city == u"Вена" ? 40 : 643));
    // MarkCurrentCityUsed() works on the current record, so the city has to be located first.
    QVERIFY(t->locate(u"CITY", kUsedCity, MemTable::CaseInsensitive));
    m_lists->MarkCurrentCityUsed();
    t->setFiltered(true);
    t->first();
}

void TestForm2Window::cleanup()
{
    // A box still open would be running its event loop over a window about to be destroyed, so
    // wait until no modal widget is left.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Cleared before the window goes, so the global never points to a destroyed form.
    Form2 = nullptr;
    // The window goes first since it refers to the lists; the directory goes last, after
    // everything that may use files in it.
    m_form.reset();
    m_lists.reset();
    m_dir.reset();
}

void TestForm2Window::show()
{
    m_form->show();
    // Geometry, scrolling and editor checks need a window that is really on screen, and show()
    // alone does not wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// Reads through the model, so the result has the grid's filter and row order, including a blank
// entry for a row being inserted.
QStringList TestForm2Window::listedCities() const
{
    QStringList names;
    const QAbstractItemModel* model = cityGrid()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, CityCol).data().toString();
    return names;
}

// Gives the model row, or -1 when the city is not listed. The match is exact in case and spelling,
// unlike the window's own search.
int TestForm2Window::rowOfCity(const QString& name) const
{
    return int(listedCities().indexOf(name));
}

// Through the grid, as a click on the row would do.
void TestForm2Window::selectCity(const QString& name)
{
    // Looked up anew on each call, because inserts, deletes and the filter shift the rows.
    const int row = rowOfCity(name);
    QVERIFY2(row >= 0, qPrintable(name));
    cityGrid()->setCurrentIndex(cityGrid()->model()->index(row, CityCol));
    // Checks that the table followed the grid to the same record; later steps work on the table's
    // current record.
    QCOMPARE(currentCity(), name);
}

// Opens the cell editor, replaces its text and confirms with Enter, as a user would.
void TestForm2Window::typeIntoCell(QTableView* grid, const QModelIndex& index, const QString& text)
{
    // The cell is made current before it is edited, so the table already stands on its record when
    // the editor opens.
    grid->setCurrentIndex(index);
    grid->edit(index);
    QLineEdit* editor = nullptr;
    // Editors closed earlier can linger as hidden children of the viewport until they are deleted,
    // so only a visible one counts.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    editor->setText(text);
    // The view deletes the editor some time after Enter. QPointer turns null then, where a plain
    // pointer would dangle in the wait below.
    const QPointer<QLineEdit> typed(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!typed || !typed->isVisible());   // the delegate stores the text a moment later
    QCoreApplication::sendPostedEvents();           // and the grid catches up after that
}

void TestForm2Window::windowLayout()
{
    show();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Страны-Города"));
    QCOMPARE(m_form->size(), QSize(739, 343));
    QCOMPARE(m_form->font().pixelSize(), 11);
    // The window opens in the top left corner of the screen area that panels and taskbars leave
    // free.
    QCOMPARE(m_form->pos(), m_form->screen()->availableGeometry().topLeft());

    const auto* ok = m_form->findChild<QPushButton*>(QStringLiteral("OkBtn"));
    const auto* cancel = m_form->findChild<QPushButton*>(QStringLiteral("CancelBtn"));
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    QCOMPARE(ok->geometry(), QRect(24, 3, 75, 33));
    QVERIFY(ok->isDefault());
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(cancel->geometry(), QRect(128, 3, 75, 33));
    QCOMPARE(ok->parentWidget()->height(), 39);
    // The panel holding the two buttons is 39 pixels high and sits flush with the lower edge of
    // the window.
    QCOMPARE(ok->parentWidget()->geometry().bottom(), m_form->rect().bottom());

    const auto* search = m_form->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    QVERIFY(search);
    QCOMPARE(search->geometry(), QRect(246, 6, 23, 22));
    // No caption; a picture and a tooltip say what it does.
    QVERIFY(search->text().isEmpty() && !search->icon().isNull() && !search->toolTip().isEmpty());
    QCOMPARE(searchBox()->geometry(), QRect(275, 7, 76, 21));
    QCOMPARE(searchBox()->text(), QStringLiteral("В"));

    const auto* countries = m_form->findChild<QWidget*>(QStringLiteral("GroupBox1"));
    QVERIFY(countries);
    QCOMPARE(countries->width(), 335);
    QVERIFY(cityNavigator()->parentWidget()->height() == 34 && cityNavigator()->width() == 240);
    // The list box exists under its name but stays hidden; findChild() has to find it for this
    // line to work at all.
    QVERIFY(!m_form->findChild<QWidget*>(QStringLiteral("ListBox1"))->isVisible());
    QCOMPARE(cityGrid()->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(countryGrid()->palette().color(QPalette::Base), QColor(Qt::white));

    // Every control a screen reader meets has a Russian name.
    QCOMPARE(search->accessibleName(), QStringLiteral("Найти город"));
    QCOMPARE(searchBox()->accessibleName(), QStringLiteral("Начало названия города"));
    // The element type is spelled out because the getters return different pointer types, from
    // which a braced list could not deduce a common one.
    for (const QWidget* w : std::initializer_list<const QWidget*>{cityGrid(), countryGrid(), cityNavigator(),
                                                                  m_form->findChild<DBNavigator*>(QStringLiteral("DBNavigator1"))})
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    const QStringList buttonNames = {"Первая запись",    "Предыдущая запись",   "Следующая запись",
                                     "Последняя запись", "Вставить запись",     "Удалить запись",
                                     "Сохранить изменения", "Отменить изменения", "Обновить"};
    // Walks the buttons by enum value, so buttonNames has to keep the order of
    // DBNavigator::Button.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b) {
        const QToolButton* button = cityNavigator()->button(DBNavigator::Button(b));
        QCOMPARE(button->accessibleName(), buttonNames[b]);
        QCOMPARE(button->toolTip(), buttonNames[b]);
        QVERIFY(!button->icon().isNull());
    }
}

void TestForm2Window::gridsShowTheDeclaredFields()
{
    show();
    const auto headers = [](const QTableView* grid) {
        QStringList labels;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            labels << grid->model()->headerData(c, Qt::Horizontal).toString();
        return labels;
    };
    QCOMPARE(headers(countryGrid()), (QStringList{"Страна", "Примечание", "Код"}));
    QCOMPARE(headers(cityGrid()), (QStringList{"Город", "Примечание", "Код страны", "Использовался"}));

    // Countries in COUNTRY order, whatever order they came in.
    QStringList countries;
    for (int r = 0; r < countryGrid()->model()->rowCount(); ++r)
        countries << countryGrid()->model()->index(r, 0).data().toString();
    QCOMPARE(countries, (QStringList{"Австрия", "Россия", "Украина"}));

    // Widths come from the display widths in characters of the grid's font.
    const int charWidth = cityGrid()->fontMetrics().averageCharWidth();
    // The column is declared 20 characters wide. The lower bound checks that they fit, and the
    // next line allows fewer than 20 extra pixels for margins.
    QVERIFY(cityGrid()->columnWidth(CityCol) >= 20 * charWidth);
    QVERIFY(cityGrid()->columnWidth(CityCol) < 20 * charWidth + 20);
    QVERIFY(cityGrid()->columnWidth(CountryCol) >= 4 * charWidth);
    QVERIFY(cityGrid()->columnWidth(CountryCol) < cityGrid()->columnWidth(CityCol));
    QCOMPARE(Qt::Alignment(cityModel()->index(0, UsedCol).data(Qt::TextAlignmentRole).toInt()),
             Qt::Alignment(Qt::AlignCenter));
}

// Each row gives the text typed and the city that must become current. Together they pin the
// matching rules: a prefix match that ignores case, treats е as ё and a hyphen as a space, and
// passes over cities hidden by the filter.
void TestForm2Window::searchFindsFirstListedCity_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("found");   // empty: "Not found"

    // Вологда comes earlier but is used, so владимир is the first listed name with this letter,
    // ahead of Волгоград and Вена.
    QTest::newRow("capital letter finds a lower-case name") << "В" << "владимир";
    QTest::newRow("small letter") << "в" << "владимир";
    QTest::newRow("used city skipped") << "ВОЛ" << "Волгоград";
    // Both Ростов and Ростов на Дону begin with this key; the one earlier in record order wins.
    QTest::newRow("whole name") << "Ростов" << "Ростов";
    QTest::newRow("trailing space needs a space in the name") << "Ростов " << "Ростов на Дону";
    // A trailing space is part of the key. No listed name goes on after "Тула" with a space, so
    // nothing matches, while the same space does find Ростов на Дону in the row above.
    QTest::newRow("trailing space after a whole name") << "Тула " << "";
    QTest::newRow("leading space is read as nothing") << " Тула" << "Тула";
    QTest::newRow("ye finds yo") << "Орел" << "Орёл";
    QTest::newRow("hyphen finds a space") << "ростов-на" << "Ростов на Дону";
    QTest::newRow("trailing hyphen needs a separator") << "Ростов-" << "Ростов на Дону";
    QTest::newRow("used city is not found") << "Вологда" << "";
    QTest::newRow("no such letter") << "Х" << "";
}

void TestForm2Window::searchFindsFirstListedCity()
{
    QFETCH(QString, key);
    QFETCH(QString, found);
    show();
    // A known starting record: after a failed search it must still be the current one.
    selectCity(QStringLiteral("Москва"));
    // Has to exist before the click, since "Not found" is a modal box that would otherwise wait
    // for a user.
    ModalAnswerer answerer;
    searchBox()->setText(key);
    m_form->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();

    const QString expected = found.isEmpty() ? QStringLiteral("Москва") : found;
    // Compared as a whole list, so a successful search must show no box and a failed one exactly
    // one.
    QCOMPARE(answerer.messages(), found.isEmpty() ? QStringList{QStringLiteral("Not found")} : QStringList{});
    QCOMPARE(currentCity(), expected);
    // The grid shows the record: current, selected and scrolled into view.
    const QModelIndex current = cityGrid()->currentIndex();
    QCOMPARE(current.row(), rowOfCity(expected));
    QVERIFY(cityGrid()->selectionModel()->isSelected(current));
    // Looks at the centre of the cell, so a row cut off slightly at the edge of the viewport still
    // counts as visible.
    QVERIFY(cityGrid()->viewport()->rect().contains(cityGrid()->visualRect(current).center()));
}

// Covers the filter in three steps: the initial list, a city marked used while the window is open,
// and all flags reset.
void TestForm2Window::onlyFreeCitiesAreListed()
{
    show();
    QStringList expected;
    for (int i = 0; i < kFillers; ++i)
        expected << QStringLiteral("Абакан %1").arg(i);
    expected += kCities;
    expected.removeOne(kUsedCity);
    QCOMPARE(listedCities(), expected);

    // A city named in the game while the window is open leaves the grid.
    selectCity(QStringLiteral("Вена"));
    m_lists->MarkCurrentCityUsed();
    // The table was changed directly, not through the grid, so the model is told to catch up
    // before its rows are read.
    cityModel()->sync();
    QVERIFY(!listedCities().contains(QStringLiteral("Вена")));
    // The current row has just left the list; the grid and the model must agree on the row that
    // replaces it.
    QCOMPARE(cityGrid()->currentIndex().row(), cityModel()->currentRow());

    // A new game frees them all.
    m_lists->ResetUsedFlags();
    cityModel()->sync();
    // All 69 records are listed again, Вологда and Вена among them.
    QCOMPARE(listedCities().size(), kFillers + kCities.size());
}

void TestForm2Window::gridFollowsTableChangedWhileHidden()
{
    show();
    // Changes made while the window is hidden are followed by no sync() call here: showing the
    // window again has to bring the grid up to date.
    m_form->hide();
    QVERIFY(m_lists->MemTableEh_T->locate(u"CITY", QStringLiteral("Москва"), MemTable::CaseInsensitive));
    m_lists->MarkCurrentCityUsed();
    QVERIFY(m_lists->AddCity(QStringLiteral("Ялта"), {}, 804));
    show();
    QVERIFY(!listedCities().contains(QStringLiteral("Москва")));
    // An added city goes to the end of the record order, so it is the last row and not sorted in
    // by name.
    QCOMPARE(listedCities().last(), QStringLiteral("Ялта"));
}

void TestForm2Window::navigatorButtonStates_data()
{
    QTest::addColumn<QString>("where");
    // One character per button: first, prior, next, last, insert, delete, post, cancel, refresh.
    QTest::addColumn<QString>("enabled");
    QTest::newRow("first record") << "first" << "001111001";
    QTest::newRow("middle") << "middle" << "111111001";
    QTest::newRow("last record") << "last" << "110011001";
    // While a row is being inserted, post and cancel join the others. In the browsing states both
    // stay off.
    QTest::newRow("inserting") << "insert" << "111111111";
    // An open table without listed records still allows insert and refresh; a closed one allows
    // nothing, as the next row shows.
    QTest::newRow("no free city") << "empty" << "000010001";
    QTest::newRow("tables closed") << "closed" << "000000000";
}

void TestForm2Window::navigatorButtonStates()
{
    QFETCH(QString, where);
    QFETCH(QString, enabled);
    MemTable* t = m_lists->MemTableEh_T;
    if (where == u"empty") {
        // No record passes this filter, which leaves the table open but empty. This and the
        // close() below happen before show(), so the window comes up in that state.
        t->setFilterText(QStringLiteral("USED>5"));
    } else if (where == u"closed") {
        t->close();
    }
    show();
    DBNavigator* nav = cityNavigator();
    if (where == u"first")
        nav->button(DBNavigator::First)->click();
    else if (where == u"last")
        nav->button(DBNavigator::Last)->click();
    else if (where == u"middle")
        selectCity(QStringLiteral("Вена"));
    else if (where == u"insert") {
        // Starts from a record with neighbours on both sides, so the four moving buttons have
        // somewhere to go.
        selectCity(QStringLiteral("Вена"));
        nav->button(DBNavigator::Insert)->click();
    }
    QCOMPARE(buttonStates(nav), enabled);
}

void TestForm2Window::insertedRowTakesTypedCity()
{
    show();
    selectCity(QStringLiteral("Вена"));
    const int rows = cityModel()->rowCount();
    // Вена is at row 63 of 68. After the insert the blank row takes 63, Вена moves to 64 and there
    // are 69 rows.
    const int venaRow = rowOfCity(QStringLiteral("Вена"));
    DBNavigator* nav = cityNavigator();
    nav->button(DBNavigator::Insert)->click();

    // A blank row before the current one, current in both the table and the grid.
    QCOMPARE(m_lists->MemTableEh_T->state(), MemTable::State::Insert);
    QCOMPARE(cityModel()->rowCount(), rows + 1);
    QCOMPARE(cityGrid()->currentIndex().row(), venaRow);
    // The row header shows an asterisk for a record that is being inserted.
    QCOMPARE(cityModel()->headerData(venaRow, Qt::Vertical).toString(), QStringLiteral("*"));

    typeIntoCell(cityGrid(), cityModel()->index(venaRow, CityCol), QStringLiteral("Ялта"));
    QVERIFY(m_form->isVisible());   // Enter in the cell editor is not the dialog's default button
    QCOMPARE(m_lists->MemTableEh_T->state(), MemTable::State::Browse);   // posted at once
    QCOMPARE(currentCity(), QStringLiteral("Ялта"));
    // The new city keeps the place where the blank row was opened, so posting does not move it to
    // the end.
    QCOMPARE(rowOfCity(QStringLiteral("Ялта")), venaRow);
    QCOMPARE(rowOfCity(QStringLiteral("Вена")), venaRow + 1);
    QVERIFY(!nav->button(DBNavigator::Post)->isEnabled());
    QVERIFY(!nav->button(DBNavigator::Cancel)->isEnabled());
}

// The filter applies at once to a posted cell: the row goes while its editor is closing.
void TestForm2Window::markingUsedInGridHidesTheCity()
{
    show();
    // Goes through the editor and not setData(), because what matters here is the row vanishing
    // under an editor that is still closing.
    typeIntoCell(cityGrid(), cityModel()->index(rowOfCity(QStringLiteral("Вена")), UsedCol), QStringLiteral("1"));
    QVERIFY(!listedCities().contains(QStringLiteral("Вена")));
    QCOMPARE(currentCity(), QStringLiteral("Ростов"));   // the next free record
    // The table moves on at once, but the grid may follow an event later, hence the retrying
    // comparison.
    QTRY_COMPARE(cityGrid()->currentIndex().row(), rowOfCity(QStringLiteral("Ростов")));
    QVERIFY(m_form->isVisible());
}

void TestForm2Window::cancelDropsAnInsert()
{
    show();
    selectCity(QStringLiteral("Вена"));
    const QStringList before = listedCities();
    DBNavigator* nav = cityNavigator();
    nav->button(DBNavigator::Insert)->click();
    QVERIFY(nav->button(DBNavigator::Cancel)->isEnabled());
    nav->button(DBNavigator::Cancel)->click();
    QCOMPARE(m_lists->MemTableEh_T->state(), MemTable::State::Browse);
    QCOMPARE(listedCities(), before);
    // Counts hidden records too: 69 as before, so the cancelled row is gone from the table and not
    // merely filtered out.
    QCOMPARE(m_lists->MemTableEh_T->totalRecordCount(), kFillers + kCities.size());
}

// A data grid drops an insert that nobody typed into when the user moves on.
void TestForm2Window::leavingAnUntouchedInsertDropsIt()
{
    show();
    // Ростов is at row 64 and Тула at 66. The blank row pushes Тула to 67, and when it is dropped
    // Тула falls back to 66, so the row number clicked is out of date the moment the click is
    // handled.
    selectCity(QStringLiteral("Ростов"));
    const QStringList before = listedCities();
    cityNavigator()->button(DBNavigator::Insert)->click();
    selectCity(QStringLiteral("Тула"));   // a row below the insert: its row number shifts back
    QCOMPARE(listedCities(), before);
    QCOMPARE(cityGrid()->currentIndex().row(), rowOfCity(QStringLiteral("Тула")));

    // The same again, but left through the search button instead of a click in the grid.
    cityNavigator()->button(DBNavigator::Insert)->click();
    ModalAnswerer answerer;
    searchBox()->setText(QStringLiteral("Вен"));
    m_form->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(currentCity(), QStringLiteral("Вена"));
    QCOMPARE(listedCities(), before);
}

void TestForm2Window::deleteAsksFirst()
{
    show();
    selectCity(QStringLiteral("Вена"));
    DBNavigator* nav = cityNavigator();

    // Needs answerNextBox() because No is not the default button. It is queued first, since the
    // click returns only after the box is answered.
    answerNextBox(QMessageBox::No);
    nav->button(DBNavigator::Delete)->click();
    QVERIFY(listedCities().contains(QStringLiteral("Вена")));

    // Created only now: alive during the first delete, it would have answered that box with Yes.
    ModalAnswerer answerer;   // answers Yes, the default
    nav->button(DBNavigator::Delete)->click();
    QCOMPARE(answerer.messages(), QStringList{QStringLiteral("Удалить запись?")});
    QVERIFY(!listedCities().contains(QStringLiteral("Вена")));
    QCOMPARE(currentCity(), QStringLiteral("Ростов"));   // the next record
    QCOMPARE(cityGrid()->currentIndex().row(), rowOfCity(QStringLiteral("Ростов")));
}

void TestForm2Window::editedCountryMovesWithItsOrder()
{
    show();
    QTableView* grid = countryGrid();
    // Row 0 is Австрия. Renamed to Япония it sorts last, so its record moves to row 2 as soon as
    // it is stored.
    typeIntoCell(grid, grid->model()->index(0, 0), QStringLiteral("Япония"));
    QStringList countries;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        countries << grid->model()->index(r, 0).data().toString();
    QCOMPARE(countries, (QStringList{"Россия", "Украина", "Япония"}));
    // The table stays on the renamed record and not on whichever record took over row 0.
    QCOMPARE(m_lists->MemTableEh_C->stringValue(u"COUNTRY"), QStringLiteral("Япония"));
    QTRY_COMPARE(grid->currentIndex().row(), 2);
}

// Each row gives the text handed to the model, whether it is accepted, what the cell of Вена shows
// afterwards and the message expected, empty for none. A refused text must leave the old value
// standing.
void TestForm2Window::cellTextIsChecked_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QString>("message");   // the refusal told, once the event is over
    const QString twice = QStringLiteral("Такой город уже есть в списке!");
    QTest::newRow("city") << int(CityCol) << "Вена-2" << true << QVariant("Вена-2") << "";
    // The bar separates the fields of a saved line, as in "0|Ялта|", so inside a value it becomes
    // a space.
    QTest::newRow("bar in city") << int(CityCol) << "Ве|на" << true << QVariant("Ве на") << "";
    QTest::newRow("trailing space trimmed") << int(CityCol) << "Зюзино " << true << QVariant("Зюзино") << "";
    QTest::newRow("tab in note") << int(NoteCol) << "a\tb" << true << QVariant("a b") << "";
    // Every separator character becomes one space and the ends are trimmed: CR and LF give the two
    // spaces in the middle, and the final LF disappears.
    QTest::newRow("line break in note") << int(NoteCol) << "a\r\nb\n" << true << QVariant("a  b") << "";
    QTest::newRow("long note kept whole") << int(NoteCol) << QString(200, u'ж') << true << QVariant(QString(200, u'ж')) << "";
    // The record being edited does not count as its own duplicate, so changing only the case of a
    // name is allowed.
    QTest::newRow("own name in other case") << int(CityCol) << "ВЕНА" << true << QVariant("ВЕНА") << "";
    QTest::newRow("another city's name") << int(CityCol) << "москва" << false << QVariant("Вена") << twice;
    QTest::newRow("another city, ye for yo") << int(CityCol) << "Орел" << false << QVariant("Вена") << twice;
    // Hyphens compare as spaces and the trailing space is dropped, so this equals Ростов на Дону.
    QTest::newRow("another city, hyphens") << int(CityCol) << "Ростов-на-Дону " << false << QVariant("Вена") << twice;
    // Вологда is hidden from the grid, but its name is still taken.
    QTest::newRow("a used city's name") << int(CityCol) << kUsedCity << false << QVariant("Вена") << twice;
    QTest::newRow("a note may repeat") << int(NoteCol) << "заметка" << true << QVariant("заметка") << "";
    QTest::newRow("code") << int(CountryCol) << " 112 " << true << QVariant(112) << "";
    QTest::newRow("empty code") << int(CountryCol) << "" << true << QVariant(0) << "";
    // Bad numbers are refused without a message; only a repeated name is explained to the user.
    QTest::newRow("letters in code") << int(CountryCol) << "12a" << false << QVariant(40) << "";
    // This is 2 to the power 32. Cut to 32 bits it would become 0, so it has to be refused rather
    // than wrapped.
    QTest::newRow("code over 32 bits") << int(CountryCol) << "4294967296" << false << QVariant(40) << "";
}

// The model stores text as a list line can hold it and refuses a name twice, whoever hands it in.
void TestForm2Window::cellTextIsChecked()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QVariant, shown);
    QFETCH(QString, message);
    show();
    ModalAnswerer answerer;
    const QModelIndex cell = cityModel()->index(rowOfCity(QStringLiteral("Вена")), column);
    // Calls the model directly, passing by the editor and its validator, so these rules hold
    // without their help.
    QCOMPARE(cityModel()->setData(cell, text), accepted);
    QCOMPARE(cell.data(), shown);
    // Accepted or refused, the change is finished: the table must not be left in an edit or insert
    // state.
    QCOMPARE(m_lists->MemTableEh_T->state(), MemTable::State::Browse);
    if (!message.isEmpty())
        QTRY_COMPARE(answerer.messages(), QStringList{message});
    // Refusals are posted: once every posted event has been handled, a second one would have shown.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(answerer.messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Covers the validator of the cell editor. The state column holds its verdict, and the result
// column the text as the validator leaves it.
void TestForm2Window::editorTurnsSeparatorsIntoSpaces_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("result");
    QTest::newRow("city") << int(CityCol) << "Нью-Йорк" << int(QValidator::Acceptable) << "Нью-Йорк";
    QTest::newRow("bar in city") << int(CityCol) << "Нью|Йорк" << int(QValidator::Acceptable) << "Нью Йорк";
    QTest::newRow("tab in city") << int(CityCol) << "Нью\tЙорк" << int(QValidator::Acceptable) << "Нью Йорк";
    // CR and LF become a space each and both stay. The editor does not trim while typing goes on;
    // the model does that when it stores the value.
    QTest::newRow("line break in note") << int(NoteCol) << "a\r\n" << int(QValidator::Acceptable) << "a  ";
    QTest::newRow("bar in note") << int(NoteCol) << "|" << int(QValidator::Acceptable) << " ";
    QTest::newRow("empty code") << int(CountryCol) << "" << int(QValidator::Acceptable) << "";
    QTest::newRow("negative code") << int(CountryCol) << "-5" << int(QValidator::Acceptable) << "-5";
    // Not yet a number but the start of one, such as -5, so typing may go on.
    QTest::newRow("minus alone") << int(CountryCol) << "-" << int(QValidator::Intermediate) << "-";
    QTest::newRow("letter in used") << int(UsedCol) << "1x" << int(QValidator::Invalid) << "1x";
}

void TestForm2Window::editorTurnsSeparatorsIntoSpaces()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, result);
    show();
    const QModelIndex cell = cityModel()->index(0, column);
    // Made by the delegate directly, so the view does not know this editor and will not delete it;
    // the unique_ptr does.
    std::unique_ptr<QWidget> widget(
        cityGrid()->itemDelegate()->createEditor(cityGrid()->viewport(), QStyleOptionViewItem(), cell));
    auto* editor = qobject_cast<QLineEdit*>(widget.get());
    QVERIFY(editor && editor->validator());
    QCOMPARE(editor->maxLength(), 32767);   // no limit below the line edit's own
    int pos = 0;
    // validate() takes the text by reference and may rewrite it, which is why `text` itself is
    // compared on the next line.
    QCOMPARE(int(editor->validator()->validate(text, pos)), state);
    QCOMPARE(text, result);
}

// Enter on a name another record has: the reason, and the editor stays open with the text typed.
void TestForm2Window::nameTwiceKeepsTheEditorOpen_data()
{
    QTest::addColumn<bool>("countries");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("corrected");
    QTest::newRow("city") << false << "Вена" << "Москва" << "Такой город уже есть в списке!" << "Вена-2";
    QTest::newRow("city, other spelling") << false << "Тула" << "ОРЕЛ" << "Такой город уже есть в списке!" << "Орша";
    // Differs from Россия in case and in a trailing space, and is still the same country.
    QTest::newRow("country") << true << "Австрия" << "россия " << "Такая страна уже есть в списке!" << "Бельгия";
}

void TestForm2Window::nameTwiceKeepsTheEditorOpen()
{
    QFETCH(bool, countries);
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, corrected);
    show();
    m_form->activateWindow();
    // The editor is found below as the application's focus widget, and there is one only while the
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTableView* grid = countries ? countryGrid() : cityGrid();
    MemTable* table = countries ? m_lists->MemTableEh_C : m_lists->MemTableEh_T;
    const QString field = countries ? QStringLiteral("COUNTRY") : QStringLiteral("CITY");
    // Serves both grids, because each has the name in column 0.
    const auto names = [grid] {
        QStringList list;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            list << grid->model()->index(r, 0).data().toString();
        return list;
    };
    const QStringList before = names();
    const QModelIndex cell = grid->model()->index(int(before.indexOf(from)), 0);
    // An unlisted `from` gives row -1 and so an invalid index, which stops the test here.
    QVERIFY(cell.isValid());
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && editor->parentWidget() == grid->viewport());
    editor->setText(typed);

    ModalAnswerer answerer;
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(answerer.messages(), QStringList{message});
    // Handles what is still queued after the message, so the checks below see the editor after the
    // refusal is completely over.
    QCoreApplication::processEvents();
    QVERIFY(editor->isVisible());
    QCOMPARE(m_form->focusWidget(), editor);   // the window's focus, back with it when active again
    QCOMPARE(editor->text(), typed);
    // Neither the list nor, on the next line, the current record has taken any part of the refused
    // name.
    QCOMPARE(names(), before);
    QCOMPARE(table->stringValue(field), from);

    // Corrected, it is stored.
    editor->setText(corrected);
    // This time Enter succeeds and the editor will be deleted, so it is watched through a QPointer
    // from here on.
    const QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!open || !open->isVisible());
    QCoreApplication::sendPostedEvents();
    // Still the one message from the first attempt: the corrected name raised none.
    QCOMPARE(answerer.messages(), QStringList{message});
    QCOMPARE(table->stringValue(field), corrected);
    QVERIFY(names().contains(corrected));
    QVERIFY(!names().contains(from));
}

// A value longer than the tables' declared 64 characters survives opening its cell and Enter.
void TestForm2Window::longValueStaysWhole()
{
    const QString longNote = QString(150, u'ю');
    show();
    const QModelIndex cell = cityModel()->index(rowOfCity(QStringLiteral("Тула")), NoteCol);
    // Stored through the model first, then opened and confirmed unchanged, so a length limit in
    // the editor would show as a shortened note.
    QVERIFY(cityModel()->setData(cell, longNote));
    typeIntoCell(cityGrid(), cell, cell.data().toString());
    QCOMPARE(cell.data().toString(), longNote);
}

// With Qt's Russian texts installed the platform's confirmation reads Да / Нет.
void TestForm2Window::deleteConfirmationSpeaksRussian()
{
    QVERIFY(InstallRussianTranslations(QCoreApplication::instance()));
    QVERIFY(InstallRussianTranslations(QCoreApplication::instance()));   // once is enough
    show();
    selectCity(QStringLiteral("Вена"));
    QStringList buttons;
    // A timer of its own, since answerNextBox() does not collect the captions of the buttons.
    QTimer::singleShot(10, [&buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(u'&');
        box->button(QMessageBox::No)->click();
    });
    cityNavigator()->button(DBNavigator::Delete)->click();
    // Destroying a QTranslator also removes it from the application, so the tests that follow run
    // without the Russian texts.
    delete QCoreApplication::instance()->findChild<QTranslator*>(QStringLiteral("qtbase_ru"));
    // The order of the buttons in a box differs between platforms, so it is taken out of the
    // comparison.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    QVERIFY(listedCities().contains(QStringLiteral("Вена")));
}

void TestForm2Window::emptyIntegerReadsAndSavesZero()
{
    show();
    selectCity(QStringLiteral("Тула"));
    cityNavigator()->button(DBNavigator::Insert)->click();
    // After Insert the grid's current row is the new one; the record keeps that row once it is
    // named.
    const int row = cityGrid()->currentIndex().row();
    typeIntoCell(cityGrid(), cityModel()->index(row, CityCol), QStringLiteral("Ялта"));
    // Never typed: code and used flag read 0.
    QCOMPARE(cityModel()->index(row, CountryCol).data(), QVariant(0));
    QCOMPARE(cityModel()->index(row, UsedCol).data(), QVariant(0));
    // Typed, then emptied: 0 again.
    typeIntoCell(cityGrid(), cityModel()->index(row, CountryCol), QStringLiteral("804"));
    QCOMPARE(m_lists->MemTableEh_T->intValue(u"CodeCounty"), 804);
    typeIntoCell(cityGrid(), cityModel()->index(row, CountryCol), QString());
    QCOMPARE(m_lists->MemTableEh_T->intValue(u"CodeCounty"), 0);
    QCOMPARE(cityModel()->index(row, CountryCol).data(), QVariant(0));

    QVERIFY(m_lists->SaveCities() > 0);
    QStringList saved;
    QString error;
    QVERIFY2(ReadTextLines(ProgramDir + QStringLiteral("Cities.txt"), &saved, &error), qPrintable(error));
    // A saved line holds code, name and note. The emptied code is written as 0, and the note never
    // typed leaves nothing after the last bar.
    QVERIFY(saved.contains(QStringLiteral("0|Ялта|")));
}

// Inserted and renamed cities become known to the game, deleted ones unknown.
void TestForm2Window::closingRebuildsTheCityIndex()
{
    ModalAnswerer answerer;
    // Set at the end of the edits, and checked after the window closes, to prove that the queued
    // action really ran that far.
    bool edited = false;
    QString asked;
    answerer.queueDialog([this, &edited, &asked](QDialog* dialog) {
        QCOMPARE(dialog, m_form.get());
        selectCity(QStringLiteral("Тула"));
        typeIntoCell(cityGrid(), cityGrid()->currentIndex(), QStringLiteral("Тверь"));
        selectCity(QStringLiteral("Вена"));
        // The answerer is busy running this very action and cannot answer a box opened from it, so
        // the confirmation gets its own answer.
        answerNextBox(QMessageBox::Yes, &asked);
        cityNavigator()->button(DBNavigator::Delete)->click();
        cityNavigator()->button(DBNavigator::Insert)->click();
        // Picks the name column explicitly, whichever column of the new row is current.
        typeIntoCell(cityGrid(), cityGrid()->currentIndex().siblingAtColumn(CityCol), QStringLiteral("Ялта"));
        edited = true;
        m_form->findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    QVERIFY(m_form->ShowEditor());
    QVERIFY(edited);
    QCOMPARE(asked, QStringLiteral("Удалить запись?"));

    MemTable* index = m_lists->MemTableEh_T0;
    const int city = index->fieldIndex(u"CITY");
    QVERIFY(index->contains(city, QStringLiteral("Тверь")));
    // Looked up in lower case: the index finds names regardless of case.
    QVERIFY(index->contains(city, QStringLiteral("ялта")));
    QVERIFY(!index->contains(city, QStringLiteral("Тула")));
    QVERIFY(!index->contains(city, QStringLiteral("Вена")));
    QVERIFY(index->contains(city, kUsedCity));   // a used city stays known
    // The index covers every record of the city table, those hidden by the filter included.
    QCOMPARE(index->totalRecordCount(), m_lists->MemTableEh_T->totalRecordCount());
}

QPointer<QLineEdit> TestForm2Window::typeIntoOpenEditor(QTableView* grid, const QString& text, Qt::Key key)
{
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    // A null result makes the caller's QVERIFY fail when no editor is open.
    if (!editor)
        return nullptr;
    editor->setText(text);
    // Unlike typeIntoCell() this does not wait for the editor to close, because Tab opens the next
    // one and the callers wait for that.
    QTest::keyClick(editor, key);
    return editor;
}

// Typed into a new row in any order, Tab by Tab, the cells all land in that row's record, also
// when the record moves in the sort order once it has a name.
void TestForm2Window::tabWalksTheCellsOfTheNewRow()
{
    show();
    selectCity(QStringLiteral("Тула"));
    cityNavigator()->button(DBNavigator::Insert)->click();
    cityGrid()->setFocus();
    // Starts in the note column so that the name is typed last. The path is note, country code,
    // used flag, then round to the city, and Shift+Tab back to the used flag.
    const QModelIndex note = cityGrid()->currentIndex().siblingAtColumn(NoteCol);
    cityGrid()->setCurrentIndex(note);
    cityGrid()->edit(note);

    // Gives -1 until a visible editor has the focus, so QTRY_COMPARE can poll it while one editor
    // closes and the next opens.
    const auto openColumn = [this]() -> int {
        for (QLineEdit* e : cityGrid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible() && e->hasFocus())
                return cityGrid()->currentIndex().column();
        return -1;
    };
    QVERIFY(typeIntoOpenEditor(cityGrid(), QStringLiteral("новая"), Qt::Key_Tab));
    QTRY_COMPARE(openColumn(), int(CountryCol));
    QVERIFY(typeIntoOpenEditor(cityGrid(), QStringLiteral("643"), Qt::Key_Tab));
    QTRY_COMPARE(openColumn(), int(UsedCol));
    QVERIFY(typeIntoOpenEditor(cityGrid(), QStringLiteral("0"), Qt::Key_Tab));
    QTRY_COMPARE(openColumn(), int(CityCol));   // wraps within the row
    QVERIFY(typeIntoOpenEditor(cityGrid(), QStringLiteral("Ялта"), Qt::Key_Backtab));
    QTRY_COMPARE(openColumn(), int(UsedCol));   // Shift+Tab wraps backwards
    // Tab stayed inside the grid instead of passing the focus on to the next control.
    QVERIFY(!searchBox()->hasFocus());

    const int row = rowOfCity(QStringLiteral("Ялта"));
    QVERIFY(row >= 0);
    QCOMPARE(cityModel()->index(row, NoteCol).data().toString(), QStringLiteral("новая"));
    QCOMPARE(cityModel()->index(row, CountryCol).data(), QVariant(643));
    // Exactly one record more, 70 in all: the four cells did not spread over several new records.
    QCOMPARE(m_lists->MemTableEh_T->totalRecordCount(), kFillers + kCities.size() + 1);
}

// "+", a note typed, the row left without a name: no such record once the window closes, and
// none in the saved list.
void TestForm2Window::newRowWithoutANameIsNeverStored()
{
    ModalAnswerer answerer;
    // Runs while ShowEditor() has the window open as a modal dialog; clicking OkBtn at the end
    // lets that call return.
    answerer.queueDialog([this](QDialog*) {
        selectCity(QStringLiteral("Вена"));
        cityNavigator()->button(DBNavigator::Insert)->click();
        const QModelIndex note = cityGrid()->currentIndex().siblingAtColumn(NoteCol);
        typeIntoCell(cityGrid(), note, QStringLiteral("Владимирская область"));
        QCOMPARE(m_lists->MemTableEh_T->totalRecordCount(), kFillers + kCities.size() + 1);   // posted at once
        m_form->findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    m_form->ShowEditor();
    // One dialog means that the action above ran and that closing raised no further dialog about
    // the nameless row.
    QCOMPARE(answerer.dialogsSeen(), 1);
    MemTable* cities = m_lists->MemTableEh_T;
    // 70 records while the window was open, 69 again after it closed: the nameless row is removed
    // on closing.
    QCOMPARE(cities->totalRecordCount(), kFillers + kCities.size());
    const int note = cities->fieldIndex(u"NOTE");
    // Walks all records by number, so a nameless one hidden by the filter would be found as well.
    for (int row = 0; row < cities->totalRecordCount(); ++row)
        QVERIFY(cities->valueAt(row, note).toString() != QStringLiteral("Владимирская область"));

    QVERIFY(m_lists->SaveCities() > 0);
    QStringList saved;
    QString error;
    QVERIFY2(ReadTextLines(ProgramDir + QStringLiteral("Cities.txt"), &saved, &error), qPrintable(error));
    // Without this an empty file would pass the loop below unchecked.
    QVERIFY(!saved.isEmpty());
    // Section 1 between the bars is the city name, for example Ялта in "0|Ялта|", and no saved
    // line may have it empty.
    for (const QString& line : saved)
        QVERIFY2(!line.contains(QStringLiteral("Владимирская область")) && !line.section(u'|', 1, 1).isEmpty(),
                 qPrintable(line));
}

void TestForm2Window::escapeDoesNotClose()
{
    ModalAnswerer answerer;
    bool stillOpen = false;
    // Escape goes to the dialog and to the two controls that could pass it up. QDialog by itself
    // closes on Escape, so the window has to hold it back.
    answerer.queueDialog([this, &stillOpen](QDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(searchBox(), Qt::Key_Escape);
        QTest::keyClick(cityGrid(), Qt::Key_Escape);
        // Noted before Cancel is clicked: ShowEditor() returns false for a cancelled run, so its
        // result alone could not tell Escape from the button.
        stillOpen = dialog->isVisible();
        m_form->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    QVERIFY(!m_form->ShowEditor());
    QVERIFY(stillOpen);
}

// The grid keeps Enter: it opens the cell editor rather than pressing OkBtn.
void TestForm2Window::enterInGridEditsTheCell()
{
    show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    selectCity(QStringLiteral("Тула"));
    cityGrid()->setFocus();
    // The key goes to the grid while no editor is open, the case in which a dialog's default
    // button could otherwise take it.
    QTest::keyClick(cityGrid(), Qt::Key_Return);
    QVERIFY(m_form->isVisible());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && editor->parentWidget() == cityGrid()->viewport());
    // The editor opens with the stored text and not empty, so a second Enter would change nothing.
    QCOMPARE(editor->text(), QStringLiteral("Тула"));
    QTest::keyClick(editor, Qt::Key_Escape);   // leaves the editor, not the window
    QTRY_VERIFY(!editor->isVisible());
    QVERIFY(m_form->isVisible());
}

void TestForm2Window::enterInSearchBoxAccepts()
{
    // Stands on the first filler, far from Тула, so a search triggered by Enter would show as a
    // change of record.
    m_lists->MemTableEh_T->first();
    const QString before = currentCity();
    ModalAnswerer answerer;
    answerer.queueDialog([this](QDialog*) {
        searchBox()->setText(QStringLiteral("Тула"));
        QTest::keyClick(searchBox(), Qt::Key_Return);
    });
    // Enter in the search box presses the default button OkBtn, which ends the run with true.
    QVERIFY(m_form->ShowEditor());
    QCOMPARE(currentCity(), before);   // no search was made
    QVERIFY(answerer.messages().isEmpty());
}

void TestForm2Window::closeButtonsEndTheModalRun_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("result");
    QTest::newRow("Ok") << "OkBtn" << true;
    QTest::newRow("Cancel") << "CancelBtn" << false;
    // Closing by the window frame counts as Cancel.
    QTest::newRow("window frame") << "close" << false;
}

void TestForm2Window::closeButtonsEndTheModalRun()
{
    QFETCH(QString, how);
    QFETCH(bool, result);
    ModalAnswerer answerer;
    answerer.queueDialog([this, how](QDialog* dialog) {
        // The other values of `how` are object names of the buttons, so they go straight to
        // findChild().
        if (how == u"close")
            dialog->close();
        else
            m_form->findChild<QPushButton*>(how)->click();
    });
    QCOMPARE(m_form->ShowEditor(), result);
    QVERIFY(!m_form->isVisible());
}

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestForm2Window)
#include "tst_form2_window.moc"
