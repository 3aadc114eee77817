/*
 * Shows the stored games in an upper grid and the selected game's verdict and moves below it.
 * Selection drives the window: selectRow() and the grid's currentRowChanged signal both end in
 * showSelectedGame(), which fills the lower half and enables the buttons. reload() and a deletion
 * refresh the list model first and then select a row again, so the lower half follows the list.
 * The map button passes on the moves already loaded for the selected game. Form6 holds the single
 * window from its first showing until its destructor clears it.
 */
#include "kvel_06_history.h"

#include "core/gamehistory.h"
#include "core/historymodel.h"
#include "core/opponentname.h"
#include "map/kvel_04_map.h"
#include "widgets/kvel_000_ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

TForm6* Form6 = nullptr;

namespace {

// Gives both grids the same read-only, one-row-at-a-time behaviour. The caller still has to set a
// model, and the returned grid belongs to parent. The name goes through QLatin1String, so it has
// to stay within Latin-1.
QTableView* makeGrid(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setAccessibleName(accessibleName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Fixed row heights: a list of thousands of games is not measured row by row.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

}   // namespace

// The constructor loads the list itself, so only a window that already exists is reloaded. The
// references are taken on the first call and kept; arguments of later calls are not used while
// that window lives.
void ShowHistoryWindow(GameHistory& history, CityLists& lists, GameSession& session, QWidget* mainWindow)
{
    if (!Form6)
        Form6 = new TForm6(history, lists, session, mainWindow);
    else
        Form6->reload();
    Form6->show();
    Form6->raise();
    Form6->activateWindow();
}

TForm6::TForm6(GameHistory& history, CityLists& lists, GameSession& session, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_history(history), m_lists(lists), m_session(session)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("История игр"));
    resize(640, 520);

    m_games = new HistoryListModel(history, this);
    m_moves = new GameMovesModel(this);
    Grid_Games = makeGrid(this, "Grid_Games", QStringLiteral("Сыгранные игры"));
    // The model has to be set before the column widths and the selection connection below: without
    // one the grid has no columns to size and no selection model to connect to.
    Grid_Games->setModel(m_games);
    // The list's columns fit their widest possible text, measured once instead of over every row.
    const QFontMetrics metrics = Grid_Games->fontMetrics();
    const QString widest[] = {QStringLiteral("00.00.0000 00:00"), QStringLiteral("По порядку списка"),
                              QStringLiteral("Ходов")};
    // The bound matches the three texts in widest, whose order is that of the columns. The 24
    // pixels are room beyond the text itself.
    for (int column = 0; column < 3; ++column)
        Grid_Games->setColumnWidth(column, metrics.horizontalAdvance(widest[column]) + 24);
    Grid_Moves = makeGrid(this, "Grid_Moves", QStringLiteral("Ходы игры"));
    Grid_Moves->setModel(m_moves);
    Label_Verdict = new QLabel(this);
    Label_Verdict->setObjectName(QStringLiteral("Label_Verdict"));
    Label_Verdict->setTextFormat(Qt::PlainText);

    Btn_Map = new QPushButton(QStringLiteral("Показать на карте"), this);
    Btn_Map->setObjectName(QStringLiteral("Btn_Map"));
    connect(Btn_Map, &QPushButton::clicked, this, &TForm6::Btn_MapClick);
    Btn_Delete = new QPushButton(QStringLiteral("Удалить"), this);
    Btn_Delete->setObjectName(QStringLiteral("Btn_Delete"));
    connect(Btn_Delete, &QPushButton::clicked, this, &TForm6::Btn_DeleteClick);

    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(Label_Verdict);
    lowerLayout->addWidget(Grid_Moves, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(Grid_Games);
    splitter->addWidget(lower);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Map);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Delete);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(Grid_Games->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm6::showSelectedGame);
    // A game that ends while the window is open joins the list at once.
    connect(&history, &GameHistory::gameStored, this, &TForm6::reload);
    // Comes last because it ends in showSelectedGame(), which uses the label, both models and both
    // buttons.
    reload();
}

// The main window owns this one and deletes it too. Clearing the pointer lets ShowHistoryWindow()
// make a new window instead of using a deleted one.
TForm6::~TForm6()
{
    if (Form6 == this)
        Form6 = nullptr;
}

int TForm6::selectedRow() const
{
    const QModelIndex current = Grid_Games->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TForm6::selectRow(int row)
{
    // A row outside the list means no selection. Row 0 of an empty list ends here too, which is
    // how reload() and a deletion of the last game empty the lower half.
    if (row < 0 || row >= m_games->rowCount()) {
        Grid_Games->selectionModel()->clearCurrentIndex();
        showSelectedGame();
        return;
    }
    Grid_Games->selectRow(row);
    Grid_Games->selectionModel()->setCurrentIndex(m_games->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Called directly as well, since currentRowChanged is silent when the current row stays the
    // same, although a refreshed list may hold another game there.
    showSelectedGame();
}

void TForm6::reload()
{
    const int row = selectedRow();
    // The id is kept because rows shift: with the game in row 0 selected, a newly stored game
    // takes row 0 and the selected one is found again in row 1. Here 0 stands for no selection.
    const qint64 selected = row >= 0 ? m_games->gameAt(row).id : 0;
    m_games->reload();
    const int again = selected ? m_games->rowOf(selected) : -1;
    selectRow(again >= 0 ? again : 0);   // else the newest game
}

void TForm6::showSelectedGame()
{
    const int row = selectedRow();
    if (row < 0) {
        m_moves->setMoves({});
        Label_Verdict->clear();
    } else {
        const StoredGame& game = m_games->gameAt(row);
        // The second argument tells the model whether two players played. This is decided by
        // comparing the stored opponent text with the caption, so the two must match exactly.
        m_moves->setMoves(m_history.moves(game.id), game.opponent == SecondPlayerCaption());
        Label_Verdict->setText(m_history.game(game.id).verdict);
        Grid_Moves->resizeColumnsToContents();
    }
    // With no game selected neither button has anything to act on; both handlers check the row
    // again themselves.
    Btn_Map->setEnabled(row >= 0);
    Btn_Delete->setEnabled(row >= 0);
}

void TForm6::Btn_MapClick()
{
    if (selectedRow() < 0)
        return;
    // This call has to come first, as it creates Form4 if there is none. The map gets the main
    // window as its parent, not this window, so it does not depend on the history window's
    // lifetime.
    ShowMapWindow(m_lists, m_session, parentWidget());
    Form4->showStoredGame(m_moves->moves());
}

void TForm6::Btn_DeleteClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const StoredGame& game = m_games->gameAt(row);
    const QString question = QStringLiteral("Удалить из истории игру от %1?")
                                 .arg(m_games->data(m_games->index(row, HistoryListModel::DateColumn)).toString());
    if (!AskYesNo(question, this))
        return;
    if (!m_history.remove(game.id))
        return;   // the history has said why
    m_games->reload();
    // The game that moves up into the freed row is selected. After deleting row 4 of five games,
    // min(4, 3) picks the new last row 3; after deleting the only game, min(0, -1) gives -1 and
    // clears the selection.
    selectRow(std::min(row, m_games->rowCount() - 1));
}
