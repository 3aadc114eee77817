// Learning mode through the real city input dialog: the learned city joins both tables and the
// city list file, the player then names it again; cancel, refusal, write failure, and a time-out
// while the dialog is open.

#include "gamefixture.h"
#include "core/textfile.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

const QString kLearned = u"Ok. Повторите Ваш город!"_s;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fills the dialog as a player would and leaves it open for the answerer to confirm with OK.
ModalAnswerer::DialogAction fill(const QString& city, const QString& note, const QString& country,
                                 QString* proposed = nullptr)
{
    return [=](QDialog* dialog) {
        auto* d = qobject_cast<TDlg_City_Input*>(dialog);
        QVERIFY(d);
        if (proposed)
            *proposed = d->Edit_City->text();
        if (!city.isNull())
            d->Edit_City->setText(city);
        d->Edit_Note->setText(note);
        d->CB_Country->setCurrentIndex(d->CB_Country->findText(country));
    };
}

// Answers the message boxes that open while the shared answerer is busy inside a dialog action.
class NestedBoxCloser : public QObject {
public:
    NestedBoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->defaultButton()->click();
            }
        });
        m_timer.start(5);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

bool learningOn()
{
    return Form1->N3->isChecked();
}

}   // namespace

class TestGameLearning : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void learnedCityIsStoredAndThenAccepted();
    void nothingChangesWithoutAUsableName_data();
    void nothingChangesWithoutAUsableName();
    void knownNameInAnotherCaseIsAnError();
    void pastedSeparatorsAreLearnedAsSpaces_data();
    void pastedSeparatorsAreLearnedAsSpaces();
    void cityKnownUnderAnotherSpellingIsAMove();
    void trustModeIgnoresLearningMode();
    void writeFailureKeepsTheCityFreeAndReports();
    void timeOutWhileTheDialogIsOpenEndsTheGameAtOnce();
};

void TestGameLearning::learnedCityIsStoredAndThenAccepted()
{
    GameFixture game;
    Form1->N3Click();
    QVERIFY(learningOn());
    game.start();
    game.play(u"Москва"_s);   // Архангельск answers: К is required, both are used now

    QString proposed;
    game.answerer.queueDialog(fill(QString(), u" на Волге "_s, u"1=Россия"_s, &proposed));
    game.play(u"  кострома "_s);
    QCOMPARE(proposed, u"Кострома"_s);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QCOMPARE(game.answerer.messages(), QStringList{kLearned});
    // No move: log, letter, last mover and the word entry stay.
    QCOMPARE(game.moves(), 2);
    QCOMPARE(game.letter(), u"К"_s);
    QCOMPARE(Form1->lastMover(), 1);
    QCOMPARE(Form1->CB_Word->currentText(), u"  кострома "_s);

    QVERIFY(Form1->Lists().MemTableEh_T0->contains(Form1->Lists().MemTableEh_T0->fieldIndex(u"CITY"), u"Кострома"_s));
    QVERIFY(!game.isUsed(u"Кострома"_s));
    QStringList lines;
    QString error;
    QVERIFY2(ReadTextLines(game.path(u"Cities.txt"_s), &lines, &error), qPrintable(error));
    const QStringList expected{u"0|Курск|"_s,       u"1|Архангельск|порт"_s, u"1|Астрахань|"_s,
                               u"1|Калуга|"_s,      u"1|Кострома|на Волге"_s, u"1|Москва|столица"_s,
                               u"1|Новосибирск|"_s, u"1|Пермь|"_s,           u"1|Рязань|"_s,
                               u"1|Тверь|"_s,       u"2|Ницца|"_s,           u"2|Тулон|"_s,
                               u"3|Анкона|"_s};
    QCOMPARE(lines, expected);   // whole, sorted, used cities included

    // Confirmed again, the city is known and free: a move, and no second dialog.
    QTest::keyClick(Form1->CB_Word, Qt::Key_Return);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QCOMPARE(game.logRow(3), u"3|кострома|Россия|Игрок|на Волге"_s);
    QCOMPARE(game.logRow(4), u"4|Астрахань|Россия|Программа|"_s);
    QVERIFY(game.isUsed(u"Кострома"_s));
}

void TestGameLearning::nothingChangesWithoutAUsableName_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("name");
    QTest::newRow("cancelled") << false << QString();
    QTest::newRow("one character left") << true << u" к "_s;
}

void TestGameLearning::nothingChangesWithoutAUsableName()
{
    QFETCH(bool, confirm);
    QFETCH(QString, name);
    GameFixture game;
    Form1->N3Click();
    game.start();
    const QByteArray before = fileBytes(game.path(u"Cities.txt"_s));
    if (confirm)
        game.answerer.queueDialog(fill(name, QString(), u"0=Неизвестно"_s));
    else
        game.answerer.queueDialog([](QDialog* d) { ModalAnswerer::clickButton(d, u"Cancel"_s); });
    game.play(u"Кострома"_s);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QVERIFY(game.answerer.messages().isEmpty());
    QCOMPARE(Form1->Lists().MemTableEh_T->totalRecordCount(), fixtureCities().size());
    QCOMPARE(Form1->Lists().MemTableEh_T0->totalRecordCount(), fixtureCities().size());
    QCOMPARE(fileBytes(game.path(u"Cities.txt"_s)), before);
    QCOMPARE(game.moves(), 0);
}

void TestGameLearning::knownNameInAnotherCaseIsAnError()
{
    GameFixture game;
    Form1->N3Click();
    game.start();
    const QByteArray before = fileBytes(game.path(u"Cities.txt"_s));
    game.answerer.queueDialog(fill(u"КАЛУГА"_s, QString(), u"1=Россия"_s));
    game.play(u"Калугга"_s);
    QCOMPARE(game.answerer.messages(), QStringList{u"Ошибка !"_s});
    QCOMPARE(Form1->Lists().MemTableEh_T->totalRecordCount(), fixtureCities().size());
    QCOMPARE(fileBytes(game.path(u"Cities.txt"_s)), before);
    QCOMPARE(game.moves(), 0);
}

// A line break or '|' pasted into the word or the note reaches the city list as a space: the file
// keeps one city a line, and the word confirmed again is the city learned.
void TestGameLearning::pastedSeparatorsAreLearnedAsSpaces_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("logged");
    QTest::newRow("bar") << u"нью|йорк"_s << u"Нью йорк"_s << u"нью йорк"_s;
    QTest::newRow("line feed") << u"санта\nклара"_s << u"Санта клара"_s << u"санта клара"_s;
    QTest::newRow("CR LF and TAB") << u"\tлас\r\nвегас\r\n"_s << u"Лас  вегас"_s << u"лас  вегас"_s;
    QTest::newRow("line separator") << u"тель\u2028авив"_s << u"Тель авив"_s << u"тель авив"_s;
}

void TestGameLearning::pastedSeparatorsAreLearnedAsSpaces()
{
    QFETCH(QString, word);
    QFETCH(QString, proposed);
    QFETCH(QString, logged);
    GameFixture game;
    Form1->N3Click();
    game.start();
    QString shown;
    game.answerer.queueDialog(fill(QString(), u"первая\r\nвторая|третья"_s, u"1=Россия"_s, &shown));
    game.play(word);
    QCOMPARE(game.answerer.messages(), QStringList{kLearned});
    QCOMPARE(shown, proposed);
    const QString line = u"1|"_s + proposed + u"|первая  вторая третья"_s;

    QStringList lines;
    QString error;
    QVERIFY2(ReadTextLines(game.path(u"Cities.txt"_s), &lines, &error), qPrintable(error));
    QCOMPARE(lines.size(), fixtureCities().size() + 1);   // one city a line
    QVERIFY2(lines.contains(line), qPrintable(lines.join(u'/')));

    // Confirmed again, the same word is the learned city: a move, no second dialog.
    QTest::keyClick(Form1->CB_Word, Qt::Key_Return);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QCOMPARE(game.answerer.messages().first(), kLearned);   // and the program's reply, if it has none
    QCOMPARE(game.logRow(1), u"1|"_s + logged + u"|Россия|Игрок|первая  вторая третья"_s);

    // Read again, the list gives back every city, the learned one whole.
    QCOMPARE(Form1->Lists().LoadCities(), fixtureCities().size() + 1);
    QCOMPARE(Form1->Lists().MemTableEh_T->totalRecordCount(), fixtureCities().size() + 1);
    QVERIFY(Form1->Lists().MemTableEh_T->locate(u"CITY", proposed, MemTable::LocateOptions()));
    QCOMPARE(Form1->Lists().MemTableEh_T->stringValue(u"NOTE"), u"первая  вторая третья"_s);
}

// Learning never proposes a city the lists know under another spelling.
void TestGameLearning::cityKnownUnderAnotherSpellingIsAMove()
{
    GameFixture game(fixtureCountries(), fixtureCities() + QStringList{u"1|Ростов-на-Дону|"_s});
    Form1->N3Click();
    game.start();
    game.play(u"Ростов на Дону"_s);
    QCOMPARE(game.answerer.dialogsSeen(), 0);
    QCOMPARE(game.logRow(1), u"1|Ростов на Дону|Россия|Игрок|"_s);
    QVERIFY(game.isUsed(u"Ростов-на-Дону"_s));
}

void TestGameLearning::trustModeIgnoresLearningMode()
{
    GameFixture game;
    Form1->N3Click();
    Form1->CB_Yes_777->setChecked(true);
    game.start();
    game.play(u"Кострома"_s);
    QCOMPARE(game.answerer.dialogsSeen(), 0);
    QCOMPARE(game.logRow(1), u"1|Кострома|???|Игрок|На совести Игрока..."_s);
    QCOMPARE(Form1->Lists().MemTableEh_T0->totalRecordCount(), fixtureCities().size());
}

void TestGameLearning::writeFailureKeepsTheCityFreeAndReports()
{
    GameFixture game;
    Form1->N3Click();
    game.start();
    // The list is written where a folder stands in the file's place.
    QTemporaryDir elsewhere;
    QVERIFY(QDir(elsewhere.path()).mkdir(u"Cities.txt"_s));
    ProgramDir = elsewhere.path() + u'/';
    const QByteArray before = fileBytes(game.path(u"Cities.txt"_s));

    game.answerer.queueDialog(fill(QString(), QString(), u"2=Франция"_s));
    game.play(u"Лион"_s);
    QCOMPARE(game.answerer.messages().size(), 1);
    QVERIFY2(game.answerer.messages().first().contains(u"Cities.txt"_s), qPrintable(game.answerer.messages().first()));
    QVERIFY(!game.answerer.messages().contains(kLearned));
    QCOMPARE(fileBytes(game.path(u"Cities.txt"_s)), before);
    QVERIFY(Form1->Lists().MemTableEh_T->isFiltered());

    QTest::keyClick(Form1->CB_Word, Qt::Key_Return);   // known and free now
    QCOMPARE(game.logRow(1), u"1|Лион|Франция|Игрок|"_s);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
}

void TestGameLearning::timeOutWhileTheDialogIsOpenEndsTheGameAtOnce()
{
    GameFixture game;
    Form1->N3Click();
    game.start(u"1"_s);
    game.play(u"Москва"_s);
    QStringList verdicts;
    bool idleWhileOpen = false;
    game.answerer.queueDialog([&](QDialog* dialog) {
        fill(QString(), QString(), u"1=Россия"_s)(dialog);
        NestedBoxCloser closer;
        for (int i = 0; i < 60; ++i)
            Form1->Timer_GTimer();
        verdicts = closer.texts;
        idleWhileOpen = Form1->Panel_Turn->isHidden() && Form1->SB_start->isEnabled() && dialog->isVisible();
    });
    game.play(u"Кострома"_s);
    // One verdict while the dialog was open, whichever helper closed it; then the learned city.
    QCOMPARE(verdicts + game.answerer.messages(), (QStringList{u"Стоп Игра! Победила программа!"_s, kLearned}));
    QVERIFY(idleWhileOpen);
    QCOMPARE(Form1->Label_Win->text(), u"Победитель: Программа"_s);
    // The confirmed city is still added and stored; no move is made.
    QVERIFY(Form1->Lists().MemTableEh_T0->contains(Form1->Lists().MemTableEh_T0->fieldIndex(u"CITY"), u"Кострома"_s));
    QVERIFY(fileBytes(game.path(u"Cities.txt"_s)).contains("|"));
    QCOMPARE(game.moves(), 2);
    QVERIFY(!Form1->Timer_G->isActive());
}

QTEST_MAIN(TestGameLearning)
#include "tst_game_learning.moc"
