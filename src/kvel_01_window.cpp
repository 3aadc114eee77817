// The arrangement of the main window: panels docked top to bottom, fonts, colours, the menu,
// the keyboard order, and Enter as the window's default key.

#include "kvel_01_main.h"

#include "widgets/spinedit.h"
#include "widgets/stringgrid.h"
#include "widgets/piegauge.h"
#include "widgets/columnfiller.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Builds the main window's widget tree once, from the constructor, and from then on decides what
// Enter does in it. buildWindow makes four panels without a parent, docks them in one column, then
// adds the menus and the two stopped timers. The small helpers at the top fix names, fonts,
// palettes and zero-margin layouts, so that fixed widths add up to exact positions. The signal
// connections and FormCreate use these controls without checking them, so buildWindow has to
// finish first. The event filter is installed on the whole application and narrows itself down to
// this window.
static void initButtonPictures()
{
    // The macro declares an external function, so it has to stand outside any namespace; moved
    // into the anonymous one below, it would not link.
    Q_INIT_RESOURCE(buttons);   // the pictures live in a static library
}

namespace {

// The same colour is defined again in kvel_01_main.cpp, where it paints the log's title row and
// number column. Change both together, or the log stops matching the panels.
const QColor kPanelColor(192, 217, 217);
const QColor kMoneyGreen(192, 220, 192);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);
const QColor kRed(255, 0, 0);

QFont tahoma(int pixels, bool bold = false)
{
    // Where Tahoma is missing, a condensed face keeps the texts within the designed widths.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    // Pixels, not points: the panels have fixed pixel heights and widths, and a size in points
    // would grow with the screen's DPI and be cut.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Labels draw with WindowText, entry fields and tables with Text, push buttons with ButtonText.
// Setting all three lets one helper serve every kind of control here.
void setTextColor(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

void setBackground(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    // Without this a child widget lets its parent show through, and the Window colour set above
    // would not be painted.
    w->setAutoFillBackground(true);
}

void setBase(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

// Hands back the pointer in its own type, so a control can be created, named and stored in its
// member in one statement.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A null colour leaves the background unset, as for Panel_Turn and Panel_Log, which show what lies
// behind them; their labels then set a background of their own.
QFrame* panel(QWidget* parent, const char* name, const QColor* color, QFrame::Shape shape = QFrame::NoFrame,
              QFrame::Shadow shadow = QFrame::Plain, int lineWidth = 0)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameStyle(shape | shadow);
    frame->setLineWidth(lineWidth);
    if (color)
        setBackground(frame, *color);
    return frame;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int pixels, const QColor& color,
              bool bold = false)
{
    auto* l = named(new QLabel(text, parent), name);
    l->setFont(tahoma(pixels, bold));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(l, color);
    return l;
}

QHBoxLayout* row(QWidget* parent)
{
    // A layout given a parent installs itself there, so each widget may get only one call of row
    // or column.
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QVBoxLayout* column(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Each picture holds the normal and the disabled image side by side; olive is transparent.
QIcon buttonIcon(const QString& name)
{
    QPixmap both(QStringLiteral(":/buttons/%1.png").arg(name));
    both.setMask(both.createMaskFromColor(QColor(128, 128, 0)));
    QIcon icon;
    // The picture is read as 32 × 16: columns 0 to 15 are the normal image, 16 to 31 the disabled
    // one. The mask is set before the cuts, so both halves inherit it.
    icon.addPixmap(both.copy(0, 0, 16, 16), QIcon::Normal);
    icon.addPixmap(both.copy(16, 0, 16, 16), QIcon::Disabled);
    return icon;
}

// A speed button never takes the keyboard focus.
QPushButton* speedButton(QWidget* parent, const char* name, const QString& text, const QString& picture,
                         const QRect& geometry)
{
    auto* b = named(new QPushButton(buttonIcon(picture), text, parent), name);
    b->setIconSize(QSize(16, 16));
    b->setFont(tahoma(16, true));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    // Disabled while the window is being built; which game commands are usable is first decided by
    // UpdateActions, called from FormCreate.
    b->setEnabled(false);
    return b;
}

}   // namespace

void TForm1::buildWindow()
{
    // Has to precede buildButtonPanel, which loads its icons from these resources; an unregistered
    // path gives an empty pixmap, not an error.
    initButtonPictures();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Игра в \"Города\""));
    setFont(tahoma(11));

    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* layout = column(client);
    buildTimePanel();
    buildButtonPanel();
    buildGamePanel();
    buildStatusPanel();
    // Adding a panel to the layout also makes it a child of the client widget, which from then on
    // owns it.
    layout->addWidget(Panel5);
    layout->addWidget(Panel2);
    // The only panel with a stretch factor, so it takes all height the fixed ones leave: 427 − 35
    // − 41 − 31 = 320 at the initial size.
    layout->addWidget(Panel3, 1);
    layout->addWidget(Panel1);
    buildMenu();
    buildGameMenu();
    ShowPlaySettings();

    Timer1 = named(new QTimer(this), "Timer1");
    // Short for the first tick only, which loads the lists; Timer1Timer then sets 1000. Neither
    // timer is started here: FormCreate starts Timer1, and UpdateActions runs Timer_G with the
    // game.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer_G = named(new QTimer(this), "Timer_G");
    Timer_G->setInterval(1000);
    connect(Timer_G, &QTimer::timeout, this, &TForm1::Timer_GTimer);

    setTabOrderAndFocus();
    // On the application, so key presses are seen before any focused control handles them. The
    // destructor removes it again.
    qApp->installEventFilter(this);

    // The client area is 702 × 427 below the menu bar, centred on the screen.
    resize(702, 427 + MainMenu1->sizeHint().height());
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::buildTimePanel()
{
    Panel5 = panel(nullptr, "Panel5", &kPanelColor);
    Panel5->setFixedHeight(35);
    auto* layout = row(Panel5);

    Label_GameTime = label(Panel5, "Label_GameTime", QStringLiteral(" Время игры (мин)="), 15, kNavy);
    Label_GameTime->setFixedWidth(139);
    layout->addWidget(Label_GameTime);
    // Keeps the gauge and the clock at the right edge; the controls placed by coordinates lie over
    // the space this leaves.
    layout->addStretch(1);

    // Placed, not docked: these keep their places whatever the window's width.
    SE_TimeGame = named(new TSpinEdit(Panel5), "SE_TimeGame");
    SE_TimeGame->setGeometry(156, 2, 61, 28);
    // Set before the signal is connected: SE_TimeGameChange writes to Label_TimeGame, which does
    // not exist yet. FormCreate later shows these 10 minutes as 600 seconds.
    SE_TimeGame->setValue(10);
    SE_TimeGame->setFont(tahoma(15));
    setTextColor(SE_TimeGame, kNavy);
    connect(SE_TimeGame, &TSpinEdit::changed, this, &TForm1::SE_TimeGameChange);
    Label_GameTime->setBuddy(SE_TimeGame);   // names the spin edit for screen readers

    Label_TimeGame = label(Panel5, "Label_TimeGame", QStringLiteral("0 сек"), 15, kNavy);
    Label_TimeGame->move(223, 7);
    Label_TimeGame->adjustSize();

    CheckBox_TimeGame = named(new QCheckBox(QStringLiteral("Не ограничено"), Panel5), "CheckBox_TimeGame");
    CheckBox_TimeGame->setGeometry(311, 8, 153, 17);
    CheckBox_TimeGame->setFont(tahoma(15));
    setTextColor(CheckBox_TimeGame, kNavy);
    // The clicked signal reports user clicks only. Code that calls setChecked has to call
    // ApplyTimeSettingsRule itself, or the spin edit and the gauge keep their old state.
    connect(CheckBox_TimeGame, &QCheckBox::clicked, this, &TForm1::CheckBox_TimeGameClick);

    Gauge_G = named(new PieGauge(Panel5), "Gauge_G");
    Gauge_G->setFixedWidth(94);
    Gauge_G->setBackColor(kMoneyGreen);
    Gauge_G->setForeColor(kNavy);
    Gauge_G->setProgress(0);
    Gauge_G->setAccessibleName(QStringLiteral("Время игры использовано"));
    layout->addWidget(Gauge_G);

    // Wide enough for the longest game the clock can count, so the text is never cut.
    Label_GT = label(Panel5, "Label_GT", QStringLiteral("..."), 15, kNavy);
    // The sample has the three leading spaces and the unit that secondsText puts around the
    // number; a change of that format has to be repeated here.
    Label_GT->setMinimumWidth(Label_GT->fontMetrics().horizontalAdvance(QStringLiteral("   999999 сек")) + 4);
    layout->addWidget(Label_GT);
    // The placed controls end where the check box ends; the docked ones must not run over it.
    const int placedRight = CheckBox_TimeGame->geometry().right() + 1;
    // The check box ends at 311 + 153 = 464, and the gauge adds 94, so the panel needs 558 pixels
    // plus the clock's minimum. The one added above is there because QRect::right() gives the last
    // pixel inside.
    Panel5->setMinimumWidth(placedRight + Gauge_G->width() + Label_GT->minimumWidth());
}

void TForm1::buildButtonPanel()
{
    Panel2 = panel(nullptr, "Panel2", &kPanelColor);
    Panel2->setFixedHeight(41);
    auto* layout = row(Panel2);

    Panel4 = panel(Panel2, "Panel4", &kPanelColor);
    Panel4->setFixedWidth(464);
    // The buttons sit at fixed places in Panel4 with gaps of 24 pixels: 1 + 105 = 106 to 130, and
    // 130 + 175 = 305 to 329.
    SB_start = speedButton(Panel4, "SB_start", QStringLiteral("Старт"), QStringLiteral("start"), {1, 1, 105, 36});
    SB_pause = speedButton(Panel4, "SB_pause", QStringLiteral("Пауза"), QStringLiteral("pause"), {130, 1, 175, 36});
    SB_stop = speedButton(Panel4, "SB_stop", QStringLiteral("Стоп"), QStringLiteral("stop"), {329, 1, 105, 36});
    connect(SB_start, &QPushButton::clicked, this, &TForm1::SB_startClick);
    connect(SB_pause, &QPushButton::clicked, this, &TForm1::SB_pauseClick);
    connect(SB_stop, &QPushButton::clicked, this, &TForm1::SB_stopClick);
    layout->addWidget(Panel4);
    layout->addStretch(1);

    CB_Yes_777 = named(new QCheckBox(QStringLiteral("Верить игроку на слово ..."), Panel2), "CB_Yes_777");
    CB_Yes_777->setFixedWidth(223);
    CB_Yes_777->setFont(tahoma(15));
    setTextColor(CB_Yes_777, kNavy);
    layout->addWidget(CB_Yes_777);
    // 464 + 223 = 687, which fits the initial width of 702; below it the check box would run over
    // the buttons.
    Panel2->setMinimumWidth(Panel4->width() + CB_Yes_777->width());
}

void TForm1::buildGamePanel()
{
    Panel3 = panel(nullptr, "Panel3", &kPanelColor, QFrame::Panel, QFrame::Sunken, 2);
    auto* panel3Layout = column(Panel3);
    panel3Layout->setContentsMargins(2, 2, 2, 2);
    GroupBox1 = named(new QGroupBox(Panel3), "GroupBox1");
    panel3Layout->addWidget(GroupBox1);
    auto* groupLayout = column(GroupBox1);
    groupLayout->setContentsMargins(4, 4, 4, 4);

    Panel_Turn = panel(GroupBox1, "Panel_Turn", nullptr);
    Panel_Turn->setFixedHeight(29);
    // UpdateActions shows it while a game is played or paused. Hidden, it also takes its children
    // out of the Tab order.
    Panel_Turn->hide();
    auto* turn = row(Panel_Turn);
    Label1 = label(Panel_Turn, "Label1", QStringLiteral(" Ваш  Город "), 15, kNavy, true);
    Label1->setFixedWidth(94);
    setBackground(Label1, kPanelColor);
    Label2 = label(Panel_Turn, "Label2", QStringLiteral(" на букву: "), 15, kNavy);
    Label2->setFixedWidth(75);
    setBackground(Label2, kPanelColor);
    Edit_Letter = named(new QLineEdit(Panel_Turn), "Edit_Letter");
    Edit_Letter->setFixedWidth(45);
    // Display only: the text is set by the session's letterChanged signal.
    Edit_Letter->setReadOnly(true);
    Edit_Letter->setAlignment(Qt::AlignCenter);
    Edit_Letter->setFont(tahoma(16, true));
    setTextColor(Edit_Letter, kRed);
    setBase(Edit_Letter, kMoneyGreen);
    Edit_Letter->setAccessibleName(QStringLiteral("на букву"));
    CB_Word = named(new TSimpleComboBox(Panel_Turn), "CB_Word");
    CB_Word->setFont(tahoma(16, true));
    setTextColor(CB_Word, kNavy);
    setBase(CB_Word, Qt::white);
    CB_Word->setAccessibleName(QStringLiteral("Ваш Город"));
    CB_Word->lineEdit()->setAccessibleName(QStringLiteral("Ваш Город"));   // a child of its own in the tree
    Btn_OK = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                                   Panel_Turn), "Btn_OK");
    Btn_OK->setFixedWidth(89);
    Btn_OK->setFont(tahoma(15, true));
    setTextColor(Btn_OK, kNavy);
    Btn_OK->setAutoDefault(false);
    // In a main window this affects only the look, since Qt presses default buttons in dialogs
    // alone; eventFilter does the actual work.
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TForm1::Btn_OKClick);
    // Docked controls take the panel's full height.
    for (QWidget* w : {static_cast<QWidget*>(Edit_Letter), static_cast<QWidget*>(CB_Word),
                       static_cast<QWidget*>(Btn_OK)})
        w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    turn->addWidget(Label1);
    turn->addWidget(Label2);
    turn->addWidget(Edit_Letter);
    turn->addWidget(CB_Word, 1);
    turn->addWidget(Btn_OK);
    groupLayout->addWidget(Panel_Turn);

    Panel_Log = panel(GroupBox1, "Panel_Log", nullptr, QFrame::Panel, QFrame::Raised, 1);
    auto* log = column(Panel_Log);
    log->setContentsMargins(1, 1, 1, 1);
    Label_Win = label(Panel_Log, "Label_Win", QStringLiteral("Победитель:  Неизвестно..."), 15, kMaroon, true);
    Label_Win->setFixedHeight(18);
    setBackground(Label_Win, kPanelColor);
    // Shown by the first tick of Timer1, once the lists have been loaded.
    Label_Win->hide();
    log->addWidget(Label_Win);

    SG_Game = named(new TStringGrid(2, 5, Panel_Log), "SG_Game");
    // Titles are ordinary cells in row 0 and move numbers in column 0, so move index i stands in
    // row i + 1. The hidden headers still govern the section sizes.
    SG_Game->horizontalHeader()->hide();
    SG_Game->verticalHeader()->hide();
    SG_Game->horizontalHeader()->setMinimumSectionSize(1);
    SG_Game->verticalHeader()->setMinimumSectionSize(1);
    SG_Game->horizontalHeader()->setDefaultSectionSize(64);
    // The minimum height below counts on 24: four rows, 96 pixels, plus the frame on both sides.
    SG_Game->verticalHeader()->setDefaultSectionSize(24);
    SG_Game->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG_Game->setSelectionMode(QAbstractItemView::SingleSelection);
    SG_Game->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the table for the next control instead of walking from cell to cell.
    SG_Game->setTabKeyNavigation(false);
    SG_Game->setWordWrap(false);
    SG_Game->setCornerButtonEnabled(false);
    SG_Game->setFont(tahoma(13));
    setTextColor(SG_Game, kNavy);
    setBase(SG_Game, Qt::white);
    SG_Game->setAccessibleName(QStringLiteral("Ходы игры"));
    log->addWidget(SG_Game, 1);
    groupLayout->addWidget(Panel_Log, 1);
    // Has to exist before FormCreate clears the moves, because the movesCleared handler calls
    // refit on it.
    m_logColumns = new ColumnFiller(SG_Game);
    // The move panel and at least the titles and three moves of the log stay in sight.
    SG_Game->setMinimumHeight(4 * 24 + 2 * SG_Game->frameWidth());
}

void TForm1::buildStatusPanel()
{
    Panel1 = panel(nullptr, "Panel1", &kPanelColor, QFrame::Box, QFrame::Raised, 1);
    Panel1->setFixedHeight(31);
    auto* layout = row(Panel1);
    layout->setContentsMargins(2, 2, 2, 2);
    Label_DT = label(Panel1, "Label_DT", QStringLiteral("..."), 15, Qt::black);
    layout->addWidget(Label_DT);
    layout->addSpacing(8);
    Label_Play = label(Panel1, "Label_Play", QString(), 11, kNavy);
    layout->addWidget(Label_Play);
    layout->addStretch(1);
    Label_C = label(Panel1, "Label_C", QStringLiteral("Игра в \"Города\" · версия 1.0"), 11, kTeal);
    Label_C->setFixedWidth(247);
    layout->addWidget(Label_C);
}

void TForm1::buildMenu()
{
    MainMenu1 = named(menuBar(), "MainMenu1");
    // Every caption carries a mnemonic: Alt and the marked letter reach it from the keyboard.
    N1 = named(MainMenu1->addMenu(QStringLiteral("&Настройка")), "N1");
    N2 = named(N1->addAction(QStringLiteral("&Страны-Города")), "N2");
    N4 = named(N1->addSeparator(), "N4");
    N3 = named(N1->addAction(QStringLiteral("&Режим обучения программы")), "N3");
    N3->setCheckable(true);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);
    // Qt flips a checkable action before it reports the click; N3Click does the flipping here,
    // so Qt's flip is undone first and a click toggles the mark exactly once.
    connect(N3, &QAction::triggered, this, [this] {
        // From unmarked: Qt marks it, this line unmarks it, N3Click marks it again. setChecked
        // does not emit triggered, so the handler does not call itself.
        N3->setChecked(!N3->isChecked());
        N3Click();
    });
}

void TForm1::setTabOrderAndFocus()
{
    // Panel1 (nothing to focus), Panel2 (the trust switch), Panel3 (move panel, log), Panel5.
    QWidget::setTabOrder(CB_Yes_777, CB_Word);
    // Each call puts its second widget right after its first, so every pair has to begin where the
    // previous one ended.
    QWidget::setTabOrder(CB_Word, Btn_OK);
    QWidget::setTabOrder(Btn_OK, Edit_Letter);
    QWidget::setTabOrder(Edit_Letter, SG_Game);
    QWidget::setTabOrder(SG_Game, SE_TimeGame);
    QWidget::setTabOrder(SE_TimeGame, CheckBox_TimeGame);
    // The word entry is still hidden at this point; SB_startClick moves the focus there when a
    // game begins.
    CB_Yes_777->setFocus();
}

// Enter is the window's default key: while the OK button is usable, Enter without modifiers on
// any control but a push button confirms the word; in the word entry any Enter does.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The application filter also receives events for objects that are not widgets, such as the
    // native window, so this test has to come before the cast below.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Dialogs, menus and other top-level windows keep their own Enter, because window() returns
    // them and not this form.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || widget->window() != this)
        return false;
    // Leaves out the keypad flag, so Enter on the numeric pad counts as unmodified.
    const auto modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (modifiers == Qt::NoModifier && !qobject_cast<QPushButton*>(widget) && Btn_OK->isEnabled()
        && Btn_OK->isVisible()) {
        // Runs Btn_OKClick to its end, message boxes included, before returning. Returning true
        // then keeps the key from the focused control, so one press makes one move.
        Btn_OK->click();
        return true;
    }
    // Reached with a modifier or while OK is unusable. Shift+Enter still confirms the word; during
    // a pause the key is swallowed and nothing happens.
    if (widget == CB_Word || widget == CB_Word->lineEdit()) {
        CB_WordKeyDown(key->key(), key->modifiers());
        return true;
    }
    return false;
}

// The modifiers are left unnamed because they make no difference here; the caller has already
// sorted them out.
void TForm1::CB_WordKeyDown(int Key, Qt::KeyboardModifiers)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Btn_OK->isEnabled())
        Btn_OK->click();
}
