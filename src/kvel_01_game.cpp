// TForm1: the menu "Игра" with the keys of Start, Pause and Stop, the choice of opponent and of
// the time per move, the clock per move's label, hints and statistics.

#include "kvel_01_main.h"

#include "core/kvel_000_str.h"
#include "widgets/kvel_000_ui.h"
#include "core/citylists.h"
#include "map/kvel_04_map.h"
#include "kvel_05_stats.h"
#include "kvel_06_help.h"
#include "kvel_06_history.h"
#include "core/gamesettings.h"
#include "core/hinttext.h"
#include "core/memtable.h"
#include "core/opponentname.h"
#include "core/sidename.h"
#include "core/replychooser.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>


namespace {

QString moveTimeCaption(int seconds)
{
    return seconds == 0 ? QStringLiteral("&Без ограничения")
                        : QLatin1Char('&') + QString::number(seconds) + QStringLiteral(" секунд");
}

QString moveTimeText(int seconds)
{
    return QStringLiteral(" на ход: ") + QString::number(seconds) + QStringLiteral(" сек ");
}

}   // namespace

void TForm1::BindKey(QAction* action, const QKeySequence& key)
{
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
}

void TForm1::FollowAction(QPushButton* button, QAction* action)
{
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

void TForm1::buildGameMenu()
{
    N_Game = new QMenu(QStringLiteral("&Игра"), MainMenu1);
    N_Game->setObjectName(QStringLiteral("N_Game"));
    MainMenu1->insertMenu(N1->menuAction(), N_Game);

    const auto item = [this](const char* name, const QString& caption, QKeySequence key) {
        QAction* action = N_Game->addAction(caption);
        action->setObjectName(QLatin1String(name));
        BindKey(action, key);
        return action;
    };
    // An item that does what a button of the window does; the button follows it.
    const auto buttonItem = [this, &item](const char* name, const QString& caption, QKeySequence key,
                                          QPushButton* button, void (TForm1::*handler)()) {
        QAction* action = item(name, caption, key);
        connect(action, &QAction::triggered, this, handler);
        FollowAction(button, action);
        button->setToolTip(QString(caption).remove(QLatin1Char('&')) + QStringLiteral(" (")
                           + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        return action;
    };
    N_Start = buttonItem("N_Start", QStringLiteral("&Старт"), QKeySequence(Qt::Key_F2), SB_start, &TForm1::SB_startClick);
    N_Pause = buttonItem("N_Pause", QStringLiteral("&Пауза"), QKeySequence(Qt::Key_F3), SB_pause, &TForm1::SB_pauseClick);
    N_Stop = buttonItem("N_Stop", QStringLiteral("С&топ"), QKeySequence(Qt::Key_F4), SB_stop, &TForm1::SB_stopClick);
    N_Game->addSeparator();
    N_Hint = item("N_Hint", QStringLiteral("По&дсказка"), QKeySequence(Qt::Key_F5));
    connect(N_Hint, &QAction::triggered, this, &TForm1::N_HintClick);
    N_Stats = item("N_Stats", QStringLiteral("Ст&атистика"), QKeySequence(Qt::Key_F6));
    connect(N_Stats, &QAction::triggered, this, &TForm1::N_StatsClick);
    N_Map = item("N_Map", QStringLiteral("&Карта"), QKeySequence(Qt::Key_F7));
    connect(N_Map, &QAction::triggered, this, &TForm1::N_MapClick);
    N_History = item("N_History", QStringLiteral("&История"), QKeySequence(Qt::Key_F8));
    connect(N_History, &QAction::triggered, this, &TForm1::N_HistoryClick);
    // "Выход" stays last: items added later go before this separator.
    N_QuitSeparator = N_Game->addSeparator();
    N_Quit = item("N_Quit", QStringLiteral("&Выход"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(N_Quit, &QAction::triggered, this, &QWidget::close);

    // The time left for the move, at the right of the move panel.
    Label_MoveTime = new QLabel(Panel_Turn);
    Label_MoveTime->setObjectName(QStringLiteral("Label_MoveTime"));
    Label_MoveTime->setFont(Label2->font());
    Label_MoveTime->setPalette(Label2->palette());
    Label_MoveTime->setAutoFillBackground(true);
    Label_MoveTime->setAlignment(Qt::AlignCenter);
    Label_MoveTime->setMinimumWidth(Label_MoveTime->fontMetrics().horizontalAdvance(moveTimeText(60)));
    Label_MoveTime->hide();
    if (auto* layout = qobject_cast<QHBoxLayout*>(Panel_Turn->layout()))
        layout->addWidget(Label_MoveTime);

    buildSettingsMenus();
    buildHelpMenu();
}

void TForm1::buildHelpMenu()
{
    N_Help = MainMenu1->addMenu(QStringLiteral("&Справка"));
    N_Help->setObjectName(QStringLiteral("N_Help"));
    N_Rules = N_Help->addAction(QStringLiteral("&Правила игры"));
    N_Rules->setObjectName(QStringLiteral("N_Rules"));
    BindKey(N_Rules, QKeySequence(Qt::Key_F1));
    connect(N_Rules, &QAction::triggered, this, &TForm1::N_RulesClick);
    N_About = N_Help->addAction(QStringLiteral("&О программе"));
    N_About->setObjectName(QStringLiteral("N_About"));
    connect(N_About, &QAction::triggered, this, [this] { ShowAbout(this); });

    // F10 opens the first menu, as on other desktops; the arrow keys go on from there.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("N_MenuKey"));
    BindKey(menuKey, QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this] {
        const QList<QAction*> menus = MainMenu1->actions();
        if (!menus.isEmpty())
            MainMenu1->setActiveAction(menus.first());
    });
}

// One window of rules for the run, left open beside the game if the player wishes.
void TForm1::N_RulesClick()
{
    if (!m_helpWindow)
        m_helpWindow = new THelpWindow(this);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void TForm1::buildSettingsMenus()
{
    N1->addSeparator();
    N_Opponent = N1->addMenu(QStringLiteral("С&оперник"));
    N_Opponent->setObjectName(QStringLiteral("N_Opponent"));
    N_OpponentChoice = new QActionGroup(N_Opponent);
    for (const Opponent opponent : AllOpponents()) {
        QAction* action = N_Opponent->addAction(QLatin1Char('&') + OpponentCaption(opponent));
        action->setCheckable(true);
        action->setChecked(!m_settings.secondPlayer() && opponent == m_settings.opponent());
        action->setData(int(opponent));
        N_OpponentChoice->addAction(action);
    }
    // Two players at one computer: the program judges only.
    QAction* second = N_Opponent->addAction(QLatin1Char('&') + SecondPlayerCaption());
    second->setObjectName(QStringLiteral("N_SecondPlayer"));
    second->setCheckable(true);
    second->setChecked(m_settings.secondPlayer());
    second->setData(-1);
    N_OpponentChoice->addAction(second);
    connect(N_OpponentChoice, &QActionGroup::triggered, this, [this](QAction* action) {
        const int choice = action->data().toInt();
        if (choice < 0)
            m_settings.setSecondPlayer();
        else
            m_settings.setOpponent(Opponent(choice));
        ShowPlaySettings();
    });

    N_MoveTime = N1->addMenu(QStringLiteral("&Время на ход"));
    N_MoveTime->setObjectName(QStringLiteral("N_MoveTime"));
    N_MoveTimeChoice = new QActionGroup(N_MoveTime);
    for (const int seconds : GameSettings::MoveTimeChoices()) {
        QAction* action = N_MoveTime->addAction(moveTimeCaption(seconds));
        action->setCheckable(true);
        action->setChecked(seconds == m_settings.secondsPerMove());
        action->setData(seconds);
        N_MoveTimeChoice->addAction(action);
    }
    connect(N_MoveTimeChoice, &QActionGroup::triggered, this,
            [this](QAction* action) {
                m_settings.setSecondsPerMove(action->data().toInt());
                ShowPlaySettings();
            });

    N_Cities = N1->addMenu(QStringLiteral("&Города"));
    N_Cities->setObjectName(QStringLiteral("N_Cities"));
    N_CitiesChoice = new QActionGroup(N_Cities);
    for (const bool onlyRussia : {false, true}) {
        QAction* action =
            N_Cities->addAction(onlyRussia ? QStringLiteral("&Только Россия") : QStringLiteral("&Все страны"));
        action->setCheckable(true);
        action->setChecked(onlyRussia == m_settings.onlyRussia());
        action->setData(onlyRussia);
        N_CitiesChoice->addAction(action);
    }
    connect(N_CitiesChoice, &QActionGroup::triggered, this,
            [this](QAction* action) { m_settings.setOnlyRussia(action->data().toBool()); });
}

// What plays against the player, in the status line.
void TForm1::ShowPlaySettings()
{
    const int seconds = m_settings.secondsPerMove();
    const QString perMove = seconds > 0 ? QStringLiteral("на ход %1 с").arg(seconds)
                                        : QStringLiteral("на ход без ограничения");
    const QString opponent = m_settings.secondPlayer() ? SecondPlayerCaption() : OpponentCaption(m_settings.opponent());
    Label_Play->setText(QStringLiteral("Соперник: ") + opponent + QStringLiteral(" · ") + perMove);
}

void TForm1::ShowPauseCaption()
{
    const QString caption = paused() ? QStringLiteral("Продолжить") : QStringLiteral("Пауза");
    SB_pause->setText(caption);
    N_Pause->setText(QLatin1Char('&') + caption);
}

void TForm1::ShowTurn(Side side)
{
    const bool two = m_session.twoPlayers() && m_session.isPlaying();
    Label1->setText(two ? QLatin1Char(' ') + SideName(side, true) + QLatin1Char(' ') : QStringLiteral(" Ваш  Город "));
    Label1->setToolTip(two ? QStringLiteral("Ход: ") + SideName(side, true) : QString());
}

// The player's time for this move, shown while a clock per move runs.
void TForm1::ShowMoveClock(int seconds)
{
    Label_MoveTime->setText(moveTimeText(seconds));
    Label_MoveTime->setVisible(seconds > 0);
    // The last five seconds in red, a warning the player sees without reading the number.
    QPalette palette = Label2->palette();
    if (seconds > 0 && seconds <= 5)
        palette.setColor(QPalette::WindowText, Qt::red);
    Label_MoveTime->setPalette(palette);
}

// --- hints and statistics

void TForm1::N_HintClick()
{
    // The example is the most populous free city on the letter, in every mode: the city the
    // player most likely knows, and no betrayal of the program's own next choice.
    const QString letter = m_session.letter();
    ReplyChooser& replies = m_lists.Replies();
    const int count = replies.freeCountOn(letter);
    const int example = replies.mostPopulousFree(letter);
    MemTable* cities = m_lists.MemTableEh_T;
    const QString name = example >= 0 ? TrimControl(cities->valueAt(example, cities->fieldIndex(u"CITY")).toString())
                                       : QString();
    m_settings.countHint();
    ShowMessage(HintText(letter, count, name), this);
}

void TForm1::N_MapClick()
{
    ShowMapWindow(m_lists, m_session, this);   // the window is made on first use
}

void TForm1::N_HistoryClick()
{
    ShowHistoryWindow(m_history, m_lists, m_session, this);   // the window is made on first use
}

void TForm1::N_StatsClick()
{
    TDlg_Stats dialog(m_settings, this);
    dialog.exec();
}
