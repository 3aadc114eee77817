// The window side of TForm2: the two grids with their navigator bars, the city search, and the
// modal run of the window. The tables and list files are in kvel_02_DB_lists.cpp.

#include "kvel_02_DB.h"

#include "core/kvel_000_str.h"
#include "widgets/kvel_000_ui.h"
#include "core/citylists.h"
#include "widgets/dbnavigator.h"
#include "core/memtable.h"
#include "widgets/tablemodel.h"

#include <QGroupBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TForm2* Form2 = nullptr;

namespace {

constexpr int kBarHeight = 34;       // the panels that hold a navigator bar
constexpr int kNavigatorWidth = 240;

QFrame* makePanel(QWidget* parent, const QString& name, QFrame::Shadow bevel, int bevelWidth)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | bevel);
    panel->setLineWidth(bevelWidth);
    return panel;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QTableView* makeGrid(QWidget* parent, const QString& name, const QString& accessibleName, TableModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    SetupRecordGrid(grid, model);
    return grid;
}

// A bar panel (no bevel, fixed height) with the navigator at its left.
QWidget* makeBar(QWidget* parent, const QString& name, DBNavigator** navigator, const QString& navigatorName,
                 const QString& accessibleName, TableModel* model)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(kBarHeight);
    auto* nav = new DBNavigator(bar);
    nav->setObjectName(navigatorName);
    nav->setAccessibleName(accessibleName);
    nav->setGeometry(0, 0, kNavigatorWidth, kBarHeight);
    nav->setDataSource(model);
    *navigator = nav;
    return bar;
}

// A check for the lists window's cells: a name another record already has (as the same city, so
// also in other letter case, with Ё for Е or a hyphen for a space) is refused with `message`.
TableModel::CellCheck refuseNameTwice(const MemTable* table, QStringView fieldName, const QString& message)
{
    return [table, field = table->fieldIndex(fieldName), message](int record, int f, const QString& text) {
        const bool twice = f == field && !text.isEmpty() && table->findOther(field, text, MemTable::FoldedName, record) >= 0;
        return twice ? message : QString();
    };
}

// A group box holding a bar on top and a grid below it.
QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& title, QWidget* bar, QTableView* grid)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    bar->setParent(group);
    grid->setParent(group);
    layout->addWidget(bar);
    layout->addWidget(grid, 1);
    return group;
}

// A magnifying glass, drawn: the desktop's icon theme may have none.
QIcon searchIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    painter.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(picture);
}

} // namespace

TForm2::TForm2(CityLists& lists, QWidget* parent) : QDialog(parent), m_lists(lists)
{
    buildWindow();
}

TForm2::~TForm2()
{
    // The grids go before the tables they show: hiding commits an open cell editor to its table.
    hide();
    delete Panel2;
}

void TForm2::buildWindow()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Страны-Города"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(739, 343);

    DataSource_C = new TableModel(m_lists.MemTableEh_C, this);
    DataSource_C->setObjectName(QStringLiteral("DataSource_C"));
    DataSource_T = new TableModel(m_lists.MemTableEh_T, this);
    DataSource_T->setObjectName(QStringLiteral("DataSource_T"));
    DataSource_C->setCellCheck(refuseNameTwice(m_lists.MemTableEh_C, u"COUNTRY", QStringLiteral("Такая страна уже есть в списке!")));
    DataSource_T->setCellCheck(refuseNameTwice(m_lists.MemTableEh_T, u"CITY", QStringLiteral("Такой город уже есть в списке!")));
    for (TableModel* source : {DataSource_C, DataSource_T})
        connect(source, &TableModel::cellRefused, this, [this](const QString& reason) { ShowMessage(reason, this); });

    // Panel1 at the bottom: the two buttons that close the window.
    Panel1 = makePanel(this, QStringLiteral("Panel1"), QFrame::Raised, 1);
    Panel1->setFixedHeight(39);
    OkBtn = makeButton(Panel1, QStringLiteral("OkBtn"), QStringLiteral("Ok"), QRect(24, 3, 75, 33));
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = makeButton(Panel1, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), QRect(128, 3, 75, 33));
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Panel2 fills the rest: countries | cities, with the hidden sorting list at the right.
    Panel2 = makePanel(this, QStringLiteral("Panel2"), QFrame::Sunken, 2);

    DBGrid_C = makeGrid(this, QStringLiteral("DBGrid_С"), QStringLiteral("Таблица стран"), DataSource_C);
    Panel3 = makeBar(this, QStringLiteral("Panel3"), &DBNavigator1, QStringLiteral("DBNavigator1"),
                     QStringLiteral("Навигатор по странам"), DataSource_C);
    GroupBox1 = makeGroup(this, QStringLiteral("GroupBox1"), QStringLiteral("Страны : "), Panel3, DBGrid_C);

    DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"), QStringLiteral("Таблица городов"), DataSource_T);
    Panel4 = makeBar(this, QStringLiteral("Panel4"), &DBNavigator2, QStringLiteral("DBNavigator2"),
                     QStringLiteral("Навигатор по городам"), DataSource_T);
    GroupBox2 = makeGroup(this, QStringLiteral("GroupBox2"), QStringLiteral("Города : "), Panel4, DBGrid1);

    SpeedButton1 = new QToolButton(Panel4);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(246, 6, 23, 22);
    SpeedButton1->setAccessibleName(QStringLiteral("Найти город"));
    SpeedButton1->setToolTip(QStringLiteral("Найти город, название которого начинается с текста справа"));
    SpeedButton1->setIcon(searchIcon());
    SpeedButton1->setFocusPolicy(Qt::TabFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    Edit1 = new QLineEdit(QStringLiteral("В"), Panel4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(275, 7, 76, 21);
    Edit1->setAccessibleName(QStringLiteral("Начало названия города"));
    // Enter here is not a search: it reaches the dialog, which clicks the default button OkBtn.

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(GroupBox1);
    Splitter1->addWidget(GroupBox2);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSortingEnabled(true);
    ListBox1->setFixedWidth(57);
    ListBox1->hide();
    Splitter2 = new QSplitter(Qt::Horizontal, Panel2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(3);
    Splitter2->addWidget(Splitter1);
    Splitter2->addWidget(ListBox1);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);

    auto* inner = new QHBoxLayout(Panel2);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(Splitter2);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Panel2, 1);
    outer->addWidget(Panel1);

    const int frame = 2 * Panel2->frameWidth();
    Splitter1->setSizes({335, width() - frame - 335 - Splitter1->handleWidth()});

    // No stored position: the window opens at the top-left corner of the screen.
    move(screen()->availableGeometry().topLeft());
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close this window; only its buttons and its frame do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent* event)
{
    // The tables changed while the window was hidden (lists loaded, cities used in a game).
    DataSource_C->sync();
    DataSource_T->sync();
    QDialog::showEvent(event);
}

void TForm2::finishEditing()
{
    DataSource_C->finishEditing();
    DataSource_T->finishEditing();
}

void TForm2::SpeedButton1Click()
{
    DataSource_T->finishEditing();
    // The text as typed, compared as a city name (Орел finds Орёл): a trailing space asks for a
    // separator after it.
    if (m_lists.MemTableEh_T->locate(u"CITY", Edit1->text(), MemTable::FoldedName | MemTable::PartialKey))
        DataSource_T->sync();   // the city grid follows the current record and selects it
    else
        ShowMessage(QStringLiteral("Not found"), this);
}

// A row added here and left without a city name is no city: it is dropped, never stored.
void TForm2::dropNamelessCities()
{
    MemTable* cities = m_lists.MemTableEh_T;
    const int field = cities->fieldIndex(u"CITY");
    const bool filtered = cities->isFiltered();
    cities->setFiltered(false);   // a nameless row marked used is dropped as well
    for (int row = cities->totalRecordCount() - 1; row >= 0; --row) {
        if (TrimControl(cities->valueAt(row, field).toString()).isEmpty() && cities->setCurrentRow(row))
            cities->deleteRecord();
    }
    cities->setFiltered(filtered);
    DataSource_T->sync();
}

bool TForm2::ShowEditor()
{
    const bool ok = exec() == QDialog::Accepted;
    finishEditing();
    dropNamelessCities();
    // Cities inserted, renamed or deleted in the grid must be known (or unknown) to the game too.
    m_lists.RebuildCityIndex();
    return ok;
}
