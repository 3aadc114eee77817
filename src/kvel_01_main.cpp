// TForm1: start-up, the clocks, Start / Pause / Stop with the verdict, and the turn core shared by
// both sides' moves. The player's move is in kvel_01_move.cpp, the window's arrangement in
// kvel_01_window.cpp.

#include "kvel_01_main.h"

#include "kvel_000_str.h"
#include "kvel_01_controls.h"
#include "kvel_02_DB.h"
#include "kvel_03_Dlg_01.h"
#include "platform/cityname.h"
#include "platform/gamesettings.h"
#include "platform/letters.h"
#include "platform/memtable.h"
#include "platform/piegauge.h"
#include "platform/replychooser.h"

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

TForm1* Form1 = nullptr;

namespace {

const QColor kPanelColor(192, 217, 217);
const QColor kMoneyGreen(192, 220, 192);
const QColor kSilver(192, 192, 192);

QString secondsText(int seconds)
{
    return QStringLiteral("   ") + QString::number(seconds) + QStringLiteral(" сек");
}

// The winner's line; `winner` as FLastMover.
QString winnerCaption(int winner)
{
    if (winner == 1)
        return QStringLiteral("Победитель: Программа");
    return winner >= 2 ? QStringLiteral("Победитель: Игрок") : QStringLiteral("Победитель: Неизвестно");
}

}   // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), m_settings(std::make_unique<GameSettings>())
{
    buildWindow();
    FormCreate();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
}

void CreateForms()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
    Dlg_City_Input = new TDlg_City_Input;
    QObject::connect(Form2, &TForm2::countryChoicesChanged, Dlg_City_Input, &TDlg_City_Input::setCountryChoices);
}

void DestroyForms()
{
    delete Dlg_City_Input;
    Dlg_City_Input = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

// --- start-up

void TForm1::FormCreate()
{
    ProgramDir = ExecutableDir();
    FFirstTick = true;
    FLastMover = 0;
    FGameSeconds = 0;
    Label_GT->setText(secondsText(0));
    Panel_Turn->hide();
    SB_start->setEnabled(false);
    SB_stop->setEnabled(false);
    SB_pause->setEnabled(false);
    FPaused = false;
    ShowDateTime();
    ApplyTimeSettingsRule();
    InitGameGrid();
    ShowTimeLimit();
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
                Form2->PrepareLists();
        });
    }
}

void TForm1::ShowDateTime()
{
    // The long time format without the time zone, which the clock line has no room for.
    const QLocale locale;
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
        Form2->MemTableEh_T->setFiltered(true);
        SB_start->setEnabled(true);
    }
    Timer1->start();
}

// A list that cannot be read is reported; the others still load and the game stays usable.
void TForm1::LoadLists()
{
    Form2->MemTableEh_C->open();
    Form2->MemTableEh_T0->open();
    Form2->MemTableEh_T->open();
    Form2->MemTableEh_T->setFiltered(false);
    for (const auto load : {&TForm2::LoadCountries, &TForm2::LoadCities, &TForm2::LoadFacts}) {
        (Form2->*load)();
        if (!Form2->lastError().isEmpty())
            ShowError(Form2->lastError(), this);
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
    Panel_Turn->show();
    Btn_OK->setEnabled(true);
    FLastMover = 0;
    Label_Win->setText(winnerCaption(0));
    CheckBox_TimeGame->setEnabled(false);
    SE_TimeGame->setEnabled(false);
    Edit_Letter->clear();
    Label_TimeGame->setText(QStringLiteral("0 сек."));
    Label_TimeGame->adjustSize();
    CB_Word->setEditText(QString());
    CB_Word->setFocus();
    FPaused = false;
    FGameSeconds = 0;
    Label_GT->setText(secondsText(0));
    Gauge_G->setProgress(0);
    InitGameGrid();

    // No half-begun game: without a usable limit the window goes back to idle, unless the game
    // is not limited at all.
    const qint64 limit = TimeLimitSeconds();
    if (TrimControl(SE_TimeGame->text()).isEmpty() || limit <= 0) {
        if (!CheckBox_TimeGame->isChecked()) {
            ReturnToIdle();
            ShowMessage(QStringLiteral("Не указано время игры..."), this);
            return;
        }
    } else {
        Gauge_G->setMaxValue(int(std::min<qint64>(limit, std::numeric_limits<int>::max())));
        Label_TimeGame->setText(QString::number(limit) + QStringLiteral(" сек."));
        Label_TimeGame->adjustSize();
    }

    SB_start->setEnabled(false);
    SB_stop->setEnabled(true);
    SB_pause->setEnabled(true);
    ShowPauseCaption();
    Form2->ResetUsedFlags();
    Timer_G->start();
    BeginGame();
}

void TForm1::SB_pauseClick()
{
    FPaused = !FPaused;
    ShowPauseCaption();
    if (FPaused)
        Timer_G->stop();
    else
        Timer_G->start();
    Btn_OK->setEnabled(Timer_G->isActive());
}

void TForm1::SB_stopClick()
{
    if (Timer_G->isActive() || FPaused) {
        Timer_G->stop();
        ShowVerdict();
    }
    ReturnToIdle();
}

void TForm1::ReturnToIdle()
{
    Timer_G->stop();
    SE_TimeGame->setEnabled(true);
    CheckBox_TimeGame->setEnabled(true);
    SE_TimeGame->setEnabled(!CheckBox_TimeGame->isChecked());
    Panel_Turn->hide();
    FPaused = false;
    SB_start->setEnabled(true);
    SB_stop->setEnabled(false);
    SB_pause->setEnabled(false);
    ShowPauseCaption();
}

// Stop or the end of the game's time: whoever moved last wins.
void TForm1::ShowVerdict()
{
    QString message = QStringLiteral("Стоп Игра! Победитель неизвестен!");
    if (FLastMover == 1)
        message = QStringLiteral("Стоп Игра! Победила программа!");
    else if (FLastMover >= 2)
        message = QStringLiteral("Стоп Игра! Вы победили!");
    ShowVerdict(FLastMover, message);
}

void TForm1::ShowVerdict(int winner, const QString& message)
{
    Label_Win->setText(winnerCaption(winner));
    GameEnded(winner);
    ShowMessage(message, this);
}

// A game decided during play: the verdict here, then Stop only returns the window to idle.
void TForm1::EndGame(int winner, const QString& message)
{
    Timer_G->stop();
    ShowVerdict(winner, message);
    SB_stopClick();
}

void TForm1::Timer_GTimer()
{
    ++FGameSeconds;
    Label_GT->setText(secondsText(FGameSeconds));
    Gauge_G->addProgress(1);
    if (!CheckBox_TimeGame->isChecked() && !TrimControl(SE_TimeGame->text()).isEmpty()
        && FGameSeconds >= TimeLimitSeconds()) {
        Timer_G->stop();
        ShowVerdict();
        SB_stopClick();
    }
    MoveClockTick();
}

void TForm1::N2Click()
{
    Form2->ShowEditor();
}

void TForm1::N3Click()
{
    N3->setChecked(!N3->isChecked());
}

// --- turn core

void TForm1::NextLetter(const QString& Name)
{
    Edit_Letter->setText(NextLetterOf(Name));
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
    const int r = SG_Game->rowCount() - 1;
    SetCell(r, 0, QString::number(r));
    SetCell(r, 1, City);
    SetCell(r, 2, Country);
    SetCell(r, 3, Who);
    SetCell(r, 4, Note);
    SG_Game->setRowCount(r + 2);
    for (int col = 0; col < SG_Game->columnCount(); ++col)
        SetCell(r + 1, col, QString());
    AutoSizeGrid(SG_Game, true, 0, QChar(u'Й'), QChar(u'Ы'));
    SG_Game->setCurrentCell(r + 1, std::max(1, SG_Game->currentColumn()));
    CB_Word->setEditText(QString());
    CB_Word->setFocus();
    emit moveAppended(City, Country, Who);
}

int TForm1::FindCityRow(const QString& Name) const
{
    if (FoldedCityNameFirst(Name) == 0)
        return -1;
    // The moves only: the header "Город" is no city named in this game.
    for (int row = 1; row < SG_Game->rowCount(); ++row) {
        const QTableWidgetItem* item = SG_Game->item(row, 1);
        if (item && SameCityName(item->text(), Name))
            return row;
    }
    return -1;
}

void TForm1::InitGameGrid()
{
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
    emit moveLogCleared();
}

QString TForm1::CountryName(int code) const
{
    MemTable* countries = Form2->MemTableEh_C;
    if (code > 0 && countries->locate(u"CODE", code, MemTable::LocateOptions()))
        return TrimControl(countries->stringValue(u"COUNTRY"));
    return QString();
}

void TForm1::ProgramMove(QString& Name)
{
    Name.clear();
    QString note;
    int code = 0;
    // A free city on the letter, as the chosen opponent picks it ("По порядку списка": the first
    // in record order).
    MemTable* cities = Form2->MemTableEh_T;
    if (Form2->LocateReply(m_settings->opponent(), Edit_Letter->text())) {
        Name = TrimControl(cities->stringValue(u"CITY"));
        code = cities->intValue(u"CodeCounty");
        note = TrimControl(cities->stringValue(u"NOTE"));
    }
    if (Name.isEmpty())
        return;
    const QString country = CountryName(code);
    NextLetter(Name);
    Form2->MarkCurrentCityUsed();
    AppendMove(Name, country, QStringLiteral("Программа"), note);
}
