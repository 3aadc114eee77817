/*
 * Shows the game counts kept in GameSettings and resets them once the player agrees. The
 * constructor makes a row for each count, storing the caption on the count label as a property,
 * and then calls showCounts to fill the labels. A confirmed reset clears the counts through the
 * same settings object and calls showCounts again.
 */
#include "kvel_05_stats.h"

#include "core/gamesettings.h"
#include "core/hinttext.h"
#include "widgets/kvel_000_ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key of the dynamic property that carries a row's caption to showCount. It must be set before the
// first count is shown, or the accessible name would start with a bare colon.
const char* const kCaption = "caption";

// A screen reader reads a label's accessible name: the count carries its caption with it.
void showCount(QLabel* label, int count)
{
    const QString value = GroupedNumber(count);
    label->setText(value);
    // With the caption "Сыграно игр" and a count of 12 this gives "Сыграно игр: 12", while the
    // visible text stays 12.
    label->setAccessibleName(label->property(kCaption).toString() + QStringLiteral(": ") + value);
}

QLabel* countLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lets a count be selected and copied; the label takes focus by a click, not by Tab.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}   // namespace

TDlg_Stats::TDlg_Stats(GameSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Dlg_Stats"));
    setWindowTitle(QStringLiteral("Статистика"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    // Makes both labels of a row and returns the count label for its member. The form has no
    // dialog yet, so the labels get their parent explicitly.
    const auto row = [this, form](const QString& caption, const char* name) {
        QLabel* count = countLabel(this, name);
        count->setProperty(kCaption, caption);
        auto* label = new QLabel(caption, this);
        label->setBuddy(count);
        form->addRow(label, count);
        return count;
    };
    Label_Games = row(QStringLiteral("Сыграно игр"), "Label_Games");
    Label_PlayerWins = row(QStringLiteral("Побед игрока"), "Label_PlayerWins");
    Label_ProgramWins = row(QStringLiteral("Побед программы"), "Label_ProgramWins");
    Label_Undecided = row(QStringLiteral("Без победителя"), "Label_Undecided");
    Label_LongestGame = row(QStringLiteral("Самая длинная игра (ходов)"), "Label_LongestGame");
    Label_Hints = row(QStringLiteral("Подсказок"), "Label_Hints");
    Label_TwoPlayerGames = row(QStringLiteral("Игр вдвоём"), "Label_TwoPlayerGames");

    Btn_Reset = new QPushButton(QStringLiteral("Сбросить"), this);
    Btn_Reset->setObjectName(QStringLiteral("Btn_Reset"));
    // Buttons in a dialog are auto-default and become the default when focused; with that off,
    // Btn_Close stays the default even while this one has the focus.
    Btn_Reset->setAutoDefault(false);
    connect(Btn_Reset, &QPushButton::clicked, this, &TDlg_Stats::Btn_ResetClick);
    Btn_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setDefault(true);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Reset);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Comes last because showCounts needs all the count labels and their captions.
    showCounts();
}

void TDlg_Stats::showCounts()
{
    const GameStats& stats = m_settings.stats();
    showCount(Label_Games, stats.games);
    showCount(Label_PlayerWins, stats.playerWins);
    showCount(Label_ProgramWins, stats.programWins);
    showCount(Label_Undecided, stats.undecided);
    showCount(Label_LongestGame, stats.longestGame);
    showCount(Label_Hints, stats.hints);
    showCount(Label_TwoPlayerGames, stats.twoPlayerGames);
}

void TDlg_Stats::Btn_ResetClick()
{
    if (!AskYesNo(QStringLiteral("Сбросить всю статистику игр?"), this))   // Enter keeps the counts
        return;
    m_settings.resetStats();
    // The labels hold text made from the old counts, so they must be filled again.
    showCounts();
}
