// TForm1: start-up, the clocks, Start / Pause / Stop, and the move log drawn from the session.
// The player's move is in kvel_01_move.cpp, the menu "Игра" in kvel_01_game.cpp, the window's
// arrangement in kvel_01_window.cpp.

#include "kvel_01_main.h"

#include "core/citylists.h"
#include "core/gamehistory.h"
#include "core/gamesettings.h"
#include "core/kvel_000_str.h"
#include "core/memtable.h"
#include "core/sidename.h"
#include "kvel_02_DB.h"
#include "kvel_03_Dlg_01.h"
#include "widgets/kvel_000_ui.h"
#include "widgets/columnfiller.h"
#include "widgets/piegauge.h"
#include "widgets/spinedit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

TForm1* Form1 = nullptr;

namespace {

const QColor kPanelColor(192, 217, 217);
const QColor kMoneyGreen(192, 220, 192);
const QColor kSilver(192, 192, 192);

QString secondsText(int seconds)
{
    return QStringLiteral("   ") + QString::number(seconds) + QStringLiteral(" сек");
}

QString winnerCaption(Mover winner, bool twoPlayers)
{
    switch (winner) {
    case Mover::Program:
        return QStringLiteral("Победитель: Программа");
    case Mover::Player:
        return QStringLiteral("Победитель: ") + SideName(Side::Player, twoPlayers);
    case Mover::SecondPlayer:
        return QStringLiteral("Победитель: ") + SideName(Side::SecondPlayer, twoPlayers);
    case Mover::Nobody:
        break;
    }
    return QStringLiteral("Победитель: Неизвестно");
}


// What the program holds for the whole run, made before the windows and gone after them.
struct ProgramModel {
    GameSettings settings;
    CityLists lists;
    GameSession session{lists, settings};
    GameHistory history{settings};
};
std::unique_ptr<ProgramModel> model;

}   // namespace

TForm1::TForm1(CityLists& lists, GameSession& session, GameSettings& settings, GameHistory& history,
               QWidget* parent)
    : QMainWindow(parent), m_lists(lists), m_session(session), m_settings(settings), m_history(history)
{
    buildWindow();
    connectSession();
    FormCreate();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
}

void CreateForms()
{
    model = std::make_unique<ProgramModel>();
    // The hourglass while a list loads, restored on every way out of the load.
    QObject::connect(&model->lists, &CityLists::busyChanged, [](bool busy) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    Form1 = new TForm1(model->lists, model->session, model->settings, model->history);
    // After the window: the verdict is shown before the game is stored, and a history that cannot
    // be written says so after it.
    model->history.follow(model->session);
    Dlg_City_Input = new TDlg_City_Input;
    QObject::connect(&model->lists, &CityLists::countryChoicesChanged, Dlg_City_Input,
                     &TDlg_City_Input::setCountryChoices);
}

void DestroyForms()
{
    delete Dlg_City_Input;
    Dlg_City_Input = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    model.reset();
}

TForm2* TForm1::ListsWindow()
{
    if (!Form2)
        Form2 = new TForm2(m_lists);
    return Form2;
}

// --- start-up

void TForm1::FormCreate()
{
    ProgramDir = ExecutableDir();
    FFirstTick = true;
    Label_GT->setText(secondsText(0));
    ShowDateTime();
    ApplyTimeSettingsRule();
    InitGameGrid();
    ShowTimeLimit();
    UpdateActions();
    Timer_G->stop();
    Timer1->start();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once the window has been shown; the first tick then only takes what was read.
    if (FFirstTick && !FListsPrepared) {
        FListsPrepared = true;
        QTimer::singleShot(0, this, [this] {
            if (FFirstTick)   // else the tick came first and read the lists itself
                m_lists.PrepareLists();
        });
    }
}

void TForm1::ShowDateTime()
{
    // The program speaks Russian: the user's own formats where the locale is Russian, else
    // Russian ones. The long time format without the time zone, which the line has no room for.
    const QLocale locale = QLocale().language() == QLocale::Russian ? QLocale() : QLocale(QLocale::Russian);
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    Label_DT->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
                      + locale.toString(QTime::currentTime(), timeFormat.trimmed()));
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    ShowDateTime();
    if (FFirstTick) {
        FFirstTick = false;
        Timer1->setInterval(1000);
        LoadLists();
        Label_Win->show();
        m_lists.MemTableEh_T->setFiltered(true);
        m_session.listsLoaded();
    }
    Timer1->start();
}

// A list that cannot be read is reported; the others still load and the game stays usable.
void TForm1::LoadLists()
{
    m_lists.Open();
    m_lists.MemTableEh_T->setFiltered(false);
    for (const auto load :
         {&CityLists::LoadCountries, &CityLists::LoadCities, &CityLists::LoadFacts, &CityLists::LoadAliases}) {
        (m_lists.*load)();
        if (!m_lists.lastError().isEmpty())
            ShowError(m_lists.lastError(), this);
    }
    // The opponents' letters are read from the table at the first reply or hint, not here: the
    // start-up does not wait for them.
}

// --- time settings

void TForm1::ApplyTimeSettingsRule()
{
    SE_TimeGame->setEnabled(!CheckBox_TimeGame->isChecked());
    Gauge_G->setVisible(SE_TimeGame->isEnabled());
    QPalette palette = SE_TimeGame->palette();
    palette.setColor(QPalette::Base, SE_TimeGame->isEnabled() ? kMoneyGreen : kSilver);
    SE_TimeGame->setPalette(palette);
}

void TForm1::CheckBox_TimeGameClick()
{
    ApplyTimeSettingsRule();
}

void TForm1::SE_TimeGameChange()
{
    ShowTimeLimit();
}

qint64 TForm1::TimeLimitSeconds() const
{
    return qint64(SE_TimeGame->value()) * 60;
}

void TForm1::ShowTimeLimit()
{
    QString text = QStringLiteral("0 сек.");
    if (!TrimControl(SE_TimeGame->text()).isEmpty())
        text = QString::number(TimeLimitSeconds()) + QStringLiteral(" сек.");
    Label_TimeGame->setText(text);
    Label_TimeGame->adjustSize();
}

// --- game control

void TForm1::SB_startClick()
{
    Timer_G->stop();
    Label_Win->setText(winnerCaption(Mover::Nobody, false));
    Label_TimeGame->setText(QStringLiteral("0 сек."));
    Label_TimeGame->adjustSize();
    CB_Word->setEditText(QString());
    CB_Word->setFocus();
    Gauge_G->setProgress(0);

    // The limit as the time panel gives it; none when the game is not limited.
    const bool given = !TrimControl(SE_TimeGame->text()).isEmpty();
    const qint64 limit = TimeLimitSeconds();
    std::optional<qint64> limitSeconds;
    if (!CheckBox_TimeGame->isChecked())
        limitSeconds = given ? limit : 0;
    const QString refusal = m_session.start(limitSeconds);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, this);
        return;
    }
    if (given && limit > 0) {
        Gauge_G->setMaxValue(int(std::min<qint64>(limit, std::numeric_limits<int>::max())));
        Label_TimeGame->setText(QString::number(limit) + QStringLiteral(" сек."));
        Label_TimeGame->adjustSize();
    }
}

void TForm1::SB_pauseClick()
{
    m_session.togglePause();
}

void TForm1::SB_stopClick()
{
    m_session.stop();
}

void TForm1::Timer_GTimer()
{
    m_session.tick();
}

void TForm1::N2Click()
{
    ListsWindow()->ShowEditor();
}

void TForm1::N3Click()
{
    N3->setChecked(!N3->isChecked());
}

// --- following the session

void TForm1::connectSession()
{
    connect(&m_session, &GameSession::stateChanged, this, [this] { UpdateActions(); });
    connect(&m_session, &GameSession::letterChanged, Edit_Letter, &QLineEdit::setText);
    connect(&m_session, &GameSession::moveAppended, this, &TForm1::DrawMove);
    connect(&m_session, &GameSession::movesCleared, this, [this] {
        SG_Game->setRowCount(2);
        SG_Game->setColumnCount(5);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 5; ++col)
                SetCell(row, col, QString());
        }
        const QString headers[] = {QStringLiteral("Nп/п"), QStringLiteral("Город"), QStringLiteral("Страна"),
                                   QStringLiteral("Чей ход"), QStringLiteral("Примечание")};
        for (int col = 0; col < 5; ++col)
            SetCell(0, col, headers[col]);
        AutoSizeGrid(SG_Game, true, 0, QChar(u'Й'), QChar(u'Ы'));
        m_logColumns->refit();
    });
    connect(&m_session, &GameSession::gameSecondsChanged, this, [this](int seconds) {
        Label_GT->setText(secondsText(seconds));
        if (seconds > 0)
            Gauge_G->addProgress(1);
    });
    connect(&m_session, &GameSession::moveSecondsChanged, this, &TForm1::ShowMoveClock);
    connect(&m_session, &GameSession::turnChanged, this, &TForm1::ShowTurn);
    connect(&m_session, &GameSession::stateChanged, this, [this] { ShowTurn(m_session.sideOnTurn()); });
    connect(&m_session, &GameSession::gameEnded, this, &TForm1::ShowVerdict);
    // Once per run; the game that could not be stored has been played and counted all the same.
    connect(&m_history, &GameHistory::storeFailed, this, [this](const QString& message) { ShowError(message, this); });
}

// The game clock runs exactly while a game runs; the buttons follow their actions.
void TForm1::UpdateActions()
{
    const GameState state = m_session.state();
    const bool playing = m_session.isPlaying();
    N_Start->setEnabled(state == GameState::Idle);
    N_Pause->setEnabled(playing);
    N_Stop->setEnabled(playing);
    N_Hint->setEnabled(playing);
    Btn_OK->setEnabled(state == GameState::Running);
    Panel_Turn->setVisible(playing);
    CheckBox_TimeGame->setEnabled(!playing);
    SE_TimeGame->setEnabled(!playing && !CheckBox_TimeGame->isChecked());
    ShowPauseCaption();
    if (state == GameState::Running)
        Timer_G->start();
    else
        Timer_G->stop();
}

void TForm1::ShowVerdict(Mover winner, const QString& message)
{
    Timer_G->stop();
    Label_Win->setText(winnerCaption(winner, m_session.twoPlayers()));
    ShowMessage(message, this);
}

// --- the move log

void TForm1::NextLetter(const QString& Name)
{
    m_session.setLetterAfter(Name);
}

void TForm1::SetCell(int row, int col, const QString& text)
{
    QTableWidgetItem* item = SG_Game->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        if (row == 0 || col == 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(kPanelColor);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        SG_Game->setItem(row, col, item);
    }
    item->setText(text);
}

void TForm1::AppendMove(const QString& City, const QString& Country, const QString& Who, const QString& Note)
{
    m_session.appendMove({City, Country, Note, Who == SideName(Side::Program, false) ? Side::Program : Side::Player});
}

void TForm1::DrawMove(int index, const GameMove& move)
{
    const int r = index + 1;
    SG_Game->setRowCount(std::max(SG_Game->rowCount(), r + 1));
    SetCell(r, 0, QString::number(r));
    SetCell(r, 1, move.city);
    SetCell(r, 2, move.country);
    SetCell(r, 3, SideName(move.side, m_session.twoPlayers()));
    SetCell(r, 4, move.note);
    SG_Game->setRowCount(r + 2);
    for (int col = 0; col < SG_Game->columnCount(); ++col)
        SetCell(r + 1, col, QString());
    AutoSizeGrid(SG_Game, true, 0, QChar(u'Й'), QChar(u'Ы'));
    m_logColumns->refit();
    SG_Game->setCurrentCell(r + 1, std::max(1, SG_Game->currentColumn()));
    CB_Word->setEditText(QString());
    CB_Word->setFocus();
}

int TForm1::FindCityRow(const QString& Name) const
{
    const int move = m_session.findMove(Name);
    return move < 0 ? -1 : move + 1;
}

void TForm1::InitGameGrid()
{
    m_session.clearMoves();
}

void TForm1::ProgramMove(QString& Name)
{
    Name = m_session.programMove();
}
