// The main window around the game: the word entry after a refusal, the status line (date, time,
// opponent), the warning of the clock per move, the minimum size and the log's columns.

#include "gamefixture.h"
#include "widgets/piegauge.h"

#include <QActionGroup>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QAction* choice(QActionGroup* group, const QString& caption)
{
    for (QAction* action : group->actions())
        if (action->text().remove(u'&') == caption)
            return action;
    return nullptr;
}

// Whether any two of the widgets overlap, and which.
QString overlapping(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 0; i < widgets.size(); ++i)
        for (qsizetype j = i + 1; j < widgets.size(); ++j)
            if (widgets[i]->isVisible() && widgets[j]->isVisible() && widgets[i]->geometry().intersects(widgets[j]->geometry()))
                return widgets[i]->objectName() + u" / "_s + widgets[j]->objectName();
    return QString();
}

bool isCut(const QLabel* label)
{
    return label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width()
        || !label->parentWidget()->rect().contains(label->geometry());
}

}   // namespace

class TestWindowComfort : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void refusedWordStaysSelected_data();
    void refusedWordStaysSelected();
    void statusLineShowsOpponentAndTimePerMove();
    void dateAndTimeSpeakRussian();
    void moveClockTurnsRedInItsLastFiveSeconds();
    void nothingOverlapsOrIsCut_data();
    void nothingOverlapsOrIsCut();
    void logColumnsShareTheWidthLeftOver();
    void cutCellShowsItsTextInATooltip();
};

void TestWindowComfort::refusedWordStaysSelected_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("message");
    // Москва, Калуга, Новосибирск: the program answers Курск last, the letter is К.
    QTest::newRow("wrong letter") << u"Тверь"_s << u"Ну, ты и Субъект !  Грамоте не обучен, что ли ?"_s;
    QTest::newRow("unknown") << u"Кукуево"_s << u"А нет такого города и все тут !"_s;
    QTest::newRow("named before") << u"Калуга"_s << u"Такой город уже был !"_s;
}

void TestWindowComfort::refusedWordStaysSelected()
{
    QFETCH(QString, word);
    QFETCH(QString, message);
    GameFixture game;
    game.start();
    for (const QString& city : {u"Москва"_s, u"Калуга"_s, u"Новосибирск"_s})
        game.play(city);
    QCOMPARE(game.letter(), u"К"_s);
    QVERIFY(game.answerer.messages().isEmpty());
    game.play(word);
    QCOMPARE(game.answerer.messages(), QStringList{message});
    QLineEdit* entry = Form1->CB_Word->lineEdit();
    QCOMPARE(entry->text(), word);
    QCOMPARE(entry->selectedText(), word);
    QTRY_COMPARE(Form1->focusWidget(), static_cast<QWidget*>(Form1->CB_Word));
    // Typing replaces the refused word instead of being appended to it.
    QTest::keyClick(entry, Qt::Key_X);
    QCOMPARE(entry->text(), u"x"_s);

    // The arrow keys still edit it: the selection goes, the word stays.
    game.play(word);
    QCOMPARE(entry->selectedText(), word);
    QTest::keyClick(entry, Qt::Key_End);
    QCOMPARE(entry->text(), word);
    QVERIFY(!entry->hasSelectedText());
}

void TestWindowComfort::statusLineShowsOpponentAndTimePerMove()
{
    GameFixture game;
    QLabel* status = Form1->Label_Play;
    QCOMPARE(status->text(), u"Соперник: По порядку списка · на ход без ограничения"_s);
    choice(Form1->N_OpponentChoice, u"Знаток"_s)->trigger();
    QCOMPARE(status->text(), u"Соперник: Знаток · на ход без ограничения"_s);
    choice(Form1->N_MoveTimeChoice, u"30 секунд"_s)->trigger();
    QCOMPARE(status->text(), u"Соперник: Знаток · на ход 30 с"_s);
    // Changed during a game too.
    game.start();
    choice(Form1->N_OpponentChoice, u"Хитрый"_s)->trigger();
    QCOMPARE(status->text(), u"Соперник: Хитрый · на ход 30 с"_s);
    QVERIFY(!isCut(status));
}

// The tests run under the C locale: the line is Russian all the same.
void TestWindowComfort::dateAndTimeSpeakRussian()
{
    QCOMPARE(QLocale().language(), QLocale::C);
    GameFixture game;
    const QLocale russian(QLocale::Russian);
    const QString text = Form1->Label_DT->text();
    QVERIFY2(text.startsWith(russian.toString(QDate::currentDate(), QLocale::ShortFormat) + u' '), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(u"\\b\\d{1,2}:\\d{2}:\\d{2}$"_s)), qPrintable(text));
}

void TestWindowComfort::moveClockTurnsRedInItsLastFiveSeconds()
{
    GameFixture game;
    choice(Form1->N_MoveTimeChoice, u"15 секунд"_s)->trigger();
    game.start();
    game.play(u"Москва"_s);
    QLabel* clock = Form1->Label_MoveTime;
    const QColor navy = Form1->Label2->palette().color(QPalette::WindowText);
    int seen = 0;
    while (Form1->moveSecondsLeft() > 0) {
        const int left = Form1->moveSecondsLeft();
        const QColor expected = left <= 5 ? QColor(Qt::red) : navy;
        QVERIFY2(clock->palette().color(QPalette::WindowText) == expected, qPrintable(QString::number(left)));
        ++seen;
        Form1->Timer_GTimer();
    }
    QVERIFY(seen >= 10);
    game.answerer.clear();   // the time for the move ran out
}

void TestWindowComfort::nothingOverlapsOrIsCut_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::newRow("shrunk") << QSize(200, 150);
    QTest::newRow("design size") << QSize(702, 427);
    QTest::newRow("enlarged") << QSize(1200, 800);
}

void TestWindowComfort::nothingOverlapsOrIsCut()
{
    QFETCH(QSize, asked);
    GameFixture game;
    game.start(u"90"_s);
    for (int i = 0; i < 3600; ++i)   // an hour's game: a long text for the game clock
        Form1->Timer_GTimer();
    Form1->resize(asked.width(), asked.height() + Form1->menuBar()->height());
    QTest::qWait(50);

    const QString top = overlapping(QList<QWidget*>{Form1->Label_GameTime, Form1->SE_TimeGame, Form1->Label_TimeGame,
                                     Form1->CheckBox_TimeGame, Form1->Gauge_G, Form1->Label_GT});
    QVERIFY2(top.isEmpty(), qPrintable(top));
    const QString buttons = overlapping(QList<QWidget*>{Form1->Panel4, Form1->CB_Yes_777});
    QVERIFY2(buttons.isEmpty(), qPrintable(buttons));
    for (QLabel* label : {Form1->Label_GT, Form1->Label_DT, Form1->Label_Play})
        QVERIFY2(!isCut(label), qPrintable(label->objectName() + u": "_s + label->text()));
    QVERIFY(Form1->Panel_Turn->height() > 0 && Form1->SG_Game->height() >= 4 * 24);
}

void TestWindowComfort::logColumnsShareTheWidthLeftOver()
{
    GameFixture game;
    Form1->resize(1100, 600);
    QTest::qWait(50);
    Form1->AppendMove(u"Киншаса"_s, u"Демократическая Республика Конго"_s, u"Игрок"_s, u"столица"_s);
    QTableWidget* grid = Form1->SG_Game;
    QList<int> own;   // the widths the log's own sizing gives, at once
    for (int col = 0; col < grid->columnCount(); ++col)
        own << grid->columnWidth(col);
    QTRY_VERIFY(grid->columnWidth(4) > own[4]);
    int total = 0;
    for (int col = 0; col < grid->columnCount(); ++col) {
        QVERIFY2(grid->columnWidth(col) >= own[col], qPrintable(QString::number(col)));
        total += grid->columnWidth(col);
    }
    QCOMPARE(grid->columnWidth(0), own[0]);   // the move number keeps its width
    QCOMPARE(total, grid->viewport()->width());

    // Narrower again: the columns fill the narrower log, none below its own width.
    Form1->resize(760, 500);
    const auto sum = [grid] {
        int width = 0;
        for (int col = 0; col < grid->columnCount(); ++col)
            width += grid->columnWidth(col);
        return width;
    };
    QTRY_VERIFY(grid->viewport()->width() < total);
    QVERIFY(std::accumulate(own.begin(), own.end(), 0) < grid->viewport()->width());
    QTRY_COMPARE(sum(), grid->viewport()->width());
    for (int col = 0; col < grid->columnCount(); ++col)
        QVERIFY(grid->columnWidth(col) >= own[col]);
}

void TestWindowComfort::cutCellShowsItsTextInATooltip()
{
    GameFixture game;
    const QString country = u"Демократическая Республика Конго"_s;
    Form1->AppendMove(u"Киншаса"_s, country, u"Игрок"_s, QString());
    QTableWidget* grid = Form1->SG_Game;
    QCoreApplication::processEvents();
    const auto tipAt = [grid](int row, int col) {
        const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(1, 2), QString());   // whole in their columns: no tooltip
    QCOMPARE(tipAt(1, 1), QString());
    grid->setColumnWidth(2, 40);        // the user narrows the column
    QCOMPARE(tipAt(1, 2), country);
    QToolTip::hideText();
}

QTEST_MAIN(TestWindowComfort)
#include "tst_window_comfort.moc"
