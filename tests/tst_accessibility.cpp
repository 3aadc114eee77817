// What a screen reader finds in the three windows: every control reachable from its window's
// accessible interface and read by its visible text or a Russian accessible name.

#include "gamefixture.h"
#include "widgets/dbnavigator.h"
#include "widgets/piegauge.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QToolButton>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// One element of the accessible tree as an assistive tool sees it.
struct Node {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    QObject* object = nullptr;   // null for the cells of a view
    bool focusable = false;
    bool invisible = false;
    QString columnHeader;        // what a reader says of a cell's column
    QString where;               // for failure messages

    bool reads(const QString& text) const { return name == text || value == text; }
};

QString describe(QAccessibleInterface* iface)
{
    QString where = QStringLiteral("role 0x%1").arg(int(iface->role()), 0, 16);
    if (QObject* o = iface->object())
        return where + u' ' + QString::fromLatin1(o->metaObject()->className()) + u" \""_s + o->objectName() + u'"';
    if (QAccessibleTableCellInterface* cell = iface->tableCellInterface())
        return where + QStringLiteral(" cell %1,%2").arg(cell->rowIndex()).arg(cell->columnIndex());
    return where;
}

// Walks child(i) from the root, as an assistive tool would, each element once.
void walk(QAccessibleInterface* iface, QList<Node>& nodes, QSet<QAccessible::Id>& seen, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 64)
        return;
    if (seen.contains(QAccessible::uniqueId(iface)))
        return;
    seen.insert(QAccessible::uniqueId(iface));
    Node node;
    node.role = iface->role();
    node.name = iface->text(QAccessible::Name);
    node.value = iface->text(QAccessible::Value);
    node.object = iface->object();
    node.focusable = iface->state().focusable;
    node.invisible = iface->state().invisible;
    node.where = describe(iface);
    if (QAccessibleTableCellInterface* cell = iface->tableCellInterface()) {
        const QList<QAccessibleInterface*> headers = cell->columnHeaderCells();
        if (!headers.isEmpty())
            node.columnHeader = headers.first()->text(QAccessible::Name);
    }
    nodes << node;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), nodes, seen, depth + 1);
}

QList<Node> accessibleTree(QObject* window)
{
    QList<Node> nodes;
    QSet<QAccessible::Id> seen;
    walk(QAccessible::queryAccessibleInterface(window), nodes, seen);
    return nodes;
}

// The texts of `expected` that no element of the tree reads, joined for a failure message.
QString missingTexts(const QList<Node>& nodes, const QStringList& expected)
{
    QStringList missing;
    for (const QString& text : expected) {
        if (std::none_of(nodes.cbegin(), nodes.cend(), [&](const Node& n) { return n.reads(text); }))
            missing << u'"' + text + u'"';
    }
    return missing.join(u", ");
}

// Controls given as (object, text they must read), each reached by the walk and reading its text.
using Expectations = QList<QPair<QObject*, QString>>;

QString unreadControls(const QList<Node>& nodes, const Expectations& expected)
{
    QStringList faults;
    for (const auto& [object, text] : expected) {
        const auto it = std::find_if(nodes.cbegin(), nodes.cend(), [&](const Node& n) { return n.object == object; });
        if (it == nodes.cend())
            faults << object->objectName() + u" is not in the tree"_s;
        else if (!it->reads(text))
            faults << object->objectName() + u" reads name \""_s + it->name + u"\" value \""_s + it->value
                          + u"\", not \""_s + text + u'"';
    }
    return faults.join(u"; ");
}

// Shown focusable elements that give a screen reader nothing to say. An empty cell is read by
// its column's header. (Closed drop-down lists and the hidden sorting list are not shown.)
QString silentFocusable(const QList<Node>& nodes)
{
    QStringList offenders;
    for (const Node& n : nodes) {
        if (n.focusable && !n.invisible && n.name.trimmed().isEmpty() && n.value.trimmed().isEmpty()
            && n.columnHeader.trimmed().isEmpty())
            offenders << n.where;
    }
    return offenders.join(u"; ");
}

int countShownReading(const QList<Node>& nodes, const QString& text)
{
    return int(
        std::count_if(nodes.cbegin(), nodes.cend(), [&](const Node& n) { return !n.invisible && n.reads(text); }));
}

const QStringList kLogHeaders = {u"Nп/п"_s, u"Город"_s, u"Страна"_s, u"Чей ход"_s, u"Примечание"_s};

// Records what the accessible tree of every message box holds at the moment it is shown,
// before anyone answers it.
class MessageBoxReader : public QObject {
public:
    MessageBoxReader() { qApp->installEventFilter(this); }
    ~MessageBoxReader() override { qApp->removeEventFilter(this); }
    QList<QList<Node>> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            boxes << accessibleTree(watched);
        return false;
    }
};

}   // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void mainWindowReadsEveryControl();
    void moveLogReadsCellsAndFixedCellsOnce();
    void messageBoxesAreRead();
    void countriesCitiesWindowReadsGridsAndBars();
    void cityDialogReadsItsFields();
};

void TestAccessibility::mainWindowReadsEveryControl()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    QCOMPARE(game.moves(), 2);
    const QString letter = game.letter();
    QVERIFY(!letter.isEmpty());

    const QList<Node> nodes = accessibleTree(Form1);
    const Expectations controls = {
        {Form1->SB_start, u"Старт"_s},
        {Form1->SB_pause, u"Пауза"_s},
        {Form1->SB_stop, u"Стоп"_s},
        {Form1->Btn_OK, u"OK"_s},
        {Form1->CheckBox_TimeGame, u"Не ограничено"_s},
        {Form1->CB_Yes_777, u"Верить игроку на слово ..."_s},
        {Form1->SE_TimeGame, u"10"_s},
        {Form1->Gauge_G, u"0%"_s},
        {Form1->Gauge_G, u"Время игры использовано"_s},
        {Form1->Edit_Letter, u"на букву"_s},
        {Form1->Edit_Letter, letter},
        {Form1->CB_Word, u"Ваш Город"_s},
        {Form1->CB_Word->lineEdit(), u"Ваш Город"_s},   // a child of the combo box in the tree
        {Form1->Label_Win, Form1->Label_Win->text()},
        // The menu: the bar's item and, below it, the items of its drop-down menu.
        {Form1->N1->menuAction(), u"Настройка"_s},
        {Form1->N2, u"Страны-Города"_s},
        {Form1->N3, u"Режим обучения программы"_s},
    };
    const QString unread = unreadControls(nodes, controls);
    QVERIFY2(unread.isEmpty(), qPrintable(unread));

    // The spin edit is named by the label in front of it, whatever number it holds.
    const auto spin =
        std::find_if(nodes.cbegin(), nodes.cend(), [](const Node& n) { return n.object == Form1->SE_TimeGame; });
    QVERIFY(spin != nodes.cend());
    QVERIFY2(spin->name.contains(u"Время игры"_s), qPrintable(spin->name));

    const QString silent = silentFocusable(nodes);
    QVERIFY2(silent.isEmpty(), qPrintable(u"focusable and silent: "_s + silent));
}

void TestAccessibility::moveLogReadsCellsAndFixedCellsOnce()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    QCOMPARE(game.logRow(1), u"1|Москва|Россия|Игрок|столица"_s);
    const QString reply = game.cell(2, 1);
    QVERIFY(!reply.isEmpty());

    const QList<Node> nodes = accessibleTree(Form1);
    const QString missing = missingTexts(nodes, kLogHeaders + QStringList{u"Москва"_s, u"Россия"_s, u"Игрок"_s,
                                                                          u"столица"_s, reply});
    QVERIFY2(missing.isEmpty(), qPrintable(u"not read: "_s + missing));

    // The fixed row and column are drawn a second time by the views laid over the table; those
    // views are no children in the tree, so a screen reader meets each fixed cell once.
    for (const QString& header : kLogHeaders) {
        const int times = countShownReading(nodes, header);
        QVERIFY2(times == 1, qPrintable(header + u" read "_s + QString::number(times) + u" times"_s));
    }
    for (const QTableView* overlay : Form1->SG_Game->findChildren<QTableView*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY(std::none_of(nodes.cbegin(), nodes.cend(), [&](const Node& n) { return n.object == overlay; }));
        QVERIFY(overlay->focusPolicy() == Qt::NoFocus);
    }

    // A cell is announced with the title of its column and the number of its move, also once
    // the fixed row has scrolled out from under the views that show it.
    for (int i = 0; i < 40; ++i)
        Form1->AppendMove(u"Город "_s + QString::number(i), u"Страна"_s, u"Игрок"_s, QString());
    QTRY_VERIFY(Form1->SG_Game->verticalScrollBar()->value() > 0);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Form1->SG_Game);
    QVERIFY(grid && grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), Form1->SG_Game->rowCount());
    QCOMPARE(grid->tableInterface()->columnCount(), 5);
    const int last = game.moves();
    for (const auto& [row, col, text] : {std::tuple{1, 4, u"столица"_s}, std::tuple{last, 1, game.cell(last, 1)}}) {
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, col);
        QVERIFY(cell && cell->tableCellInterface());
        QCOMPARE(cell->text(QAccessible::Name), text);
        const QList<QAccessibleInterface*> columnHeaders = cell->tableCellInterface()->columnHeaderCells();
        const QList<QAccessibleInterface*> rowHeaders = cell->tableCellInterface()->rowHeaderCells();
        QCOMPARE(columnHeaders.size(), 1);
        QCOMPARE(columnHeaders.first()->text(QAccessible::Name), kLogHeaders.at(col));
        QCOMPARE(rowHeaders.size(), 1);
        QCOMPARE(rowHeaders.first()->text(QAccessible::Name), QString::number(row));
    }

    // A new game starts a fresh log: its headers still name the columns, its rows have no number.
    game.start();
    QAccessibleInterface* empty = grid->tableInterface()->cellAt(1, 1);
    QVERIFY(empty && empty->tableCellInterface());
    QCOMPARE(empty->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), u"Город"_s);
    QCOMPARE(empty->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name), QString());
}

void TestAccessibility::messageBoxesAreRead()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);
    MessageBoxReader reader;
    game.play(u"Москва"_s);   // a wrong first letter: the required one is that of the reply
    QTRY_COMPARE(game.answerer.messages().size(), 1);
    QCOMPARE(reader.boxes.size(), 1);
    const QList<Node>& box = reader.boxes.first();
    const QString missing = missingTexts(box, {game.answerer.messages().first(), u"OK"_s});
    QVERIFY2(missing.isEmpty(), qPrintable(u"not read in the box: "_s + missing));
    const QString silent = silentFocusable(box);
    QVERIFY2(silent.isEmpty(), qPrintable(u"focusable and silent: "_s + silent));
}

void TestAccessibility::countriesCitiesWindowReadsGridsAndBars()
{
    GameFixture game;
    QList<Node> nodes;
    QList<QObject*> navigatorButtons;
    game.answerer.queueDialog([&](QDialog* window) {
        nodes = accessibleTree(window);
        for (const DBNavigator* nav : window->findChildren<DBNavigator*>()) {
            for (int b = 0; b < DBNavigator::ButtonCount; ++b)
                navigatorButtons << nav->button(DBNavigator::Button(b));
        }
        window->reject();
    });
    Form1->N2->trigger();
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QVERIFY(!nodes.isEmpty());
    QCOMPARE(navigatorButtons.size(), 2 * int(DBNavigator::ButtonCount));

    const QString missing = missingTexts(nodes, {
        u"Страна"_s, u"Примечание"_s, u"Код"_s,                          // country grid headers
        u"Город"_s, u"Код страны"_s, u"Использовался"_s,                 // city grid headers
        u"Россия"_s, u"РФ"_s, u"Франция"_s,                              // country cells
        u"Москва"_s, u"столица"_s, u"Пермь"_s,                           // city cells
        u"Первая запись"_s, u"Предыдущая запись"_s, u"Следующая запись"_s, u"Последняя запись"_s,
        u"Вставить запись"_s, u"Удалить запись"_s, u"Сохранить изменения"_s, u"Отменить изменения"_s,
        u"Обновить"_s, u"Найти город"_s, u"В"_s, u"Ok"_s, u"Cancel"_s,
    });
    QVERIFY2(missing.isEmpty(), qPrintable(u"not read: "_s + missing));

    // Every navigator button of both bars is in the tree and named.
    for (QObject* b : navigatorButtons) {
        const auto it = std::find_if(nodes.cbegin(), nodes.cend(), [&](const Node& n) { return n.object == b; });
        QVERIFY2(it != nodes.cend(), "a navigator button is not in the tree");
        QVERIFY(!it->name.isEmpty());
    }
    // Two headers read "Примечание", one per grid.
    QCOMPARE(countShownReading(nodes, u"Примечание"_s), 2);

    const QString silent = silentFocusable(nodes);
    QVERIFY2(silent.isEmpty(), qPrintable(u"focusable and silent: "_s + silent));
}

void TestAccessibility::cityDialogReadsItsFields()
{
    GameFixture game;
    Form1->N3->trigger();   // learning mode
    QVERIFY(Form1->N3->isChecked());
    game.start();
    QList<Node> nodes;
    Expectations fields;
    game.answerer.queueDialog([&](QDialog* dialog) {
        nodes = accessibleTree(dialog);
        auto* input = qobject_cast<TDlg_City_Input*>(dialog);
        QVERIFY(input);
        fields = {{input->Edit_City, u"Город"_s},       {input->Edit_City, u"Владимир"_s},
                  {input->Edit_Note, u"Примечание"_s},  {input->CB_Country, u"0=Неизвестно"_s},
                  {input->OKBtn, u"OK"_s},              {input->CancelBtn, u"Cancel"_s}};
        ModalAnswerer::clickButton(dialog, u"Cancel"_s);
    });
    game.play(u"Владимир"_s);   // unknown: the dialog asks for its details
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QVERIFY(!nodes.isEmpty());

    const QString unread = unreadControls(nodes, fields);
    QVERIFY2(unread.isEmpty(), qPrintable(unread));
    // The country list is named by its label through a relation, as screen readers on Linux expect.
    QAccessibleInterface* country = QAccessible::queryAccessibleInterface(Dlg_City_Input->CB_Country);
    QVERIFY(country);
    QStringList labels;
    for (const auto& [label, relation] : country->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    QVERIFY2(labels.contains(u"Страна"_s), qPrintable(labels.join(u", ")));

    const QString missing = missingTexts(nodes, {u"Город"_s, u"Примечание"_s, u"Страна"_s});
    QVERIFY2(missing.isEmpty(), qPrintable(u"not read: "_s + missing));
    const QString silent = silentFocusable(nodes);
    QVERIFY2(silent.isEmpty(), qPrintable(u"focusable and silent: "_s + silent));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
