// What the game remembers across runs: the opponent, the time per move and the statistics, in a
// temporary configuration folder; a file that cannot be read or holds nonsense gives the defaults.

#include "core/gamesettings.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGameSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultsWithoutAFile();
    void choicesAndCountsSurviveARestart();
    void brokenFileGivesDefaults_data();
    void brokenFileGivesDefaults();
    void unwritableFolderKeepsTheRun();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestGameSettings::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config->path());
}

void TestGameSettings::defaultsWithoutAFile()
{
    const GameSettings settings;
    QVERIFY(GameSettings::filePath().startsWith(m_config->path()));
    QCOMPARE(settings.opponent(), Opponent::ListOrder);
    QCOMPARE(settings.secondsPerMove(), 0);
    QCOMPARE(settings.stats(), GameStats());
    QVERIFY(!QFileInfo::exists(GameSettings::filePath()));   // reading writes nothing
}

void TestGameSettings::choicesAndCountsSurviveARestart()
{
    {
        GameSettings settings;
        settings.setOpponent(Opponent::Cunning);
        settings.setSecondsPerMove(30);
        settings.countHint();
        settings.countGame(GameOutcome::PlayerWon, 7);
        settings.countHint();
        settings.countGame(GameOutcome::ProgramWon, 12);
        settings.countGame(GameOutcome::Undecided, 0);
        settings.setSecondsPerMove(17);   // not a choice: no limit
        QVERIFY(!settings.lastWriteFailed());
    }
    GameSettings restarted;
    QCOMPARE(restarted.opponent(), Opponent::Cunning);
    QCOMPARE(restarted.secondsPerMove(), 0);
    const GameStats expected{3, 1, 1, 1, 12, 2};
    QCOMPARE(restarted.stats(), expected);
    restarted.resetStats();
    QCOMPARE(GameSettings().stats(), GameStats());
    QCOMPARE(GameSettings().opponent(), Opponent::Cunning);   // a reset keeps the choices
}

void TestGameSettings::brokenFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("games");   // what survives of the statistics
    QTest::newRow("binary garbage") << QByteArray("\x00\xFF\xFE[[[=\x01\x02\n\r\x7F", 13) << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("nonsense values")
        << QByteArray("[game]\nopponent=grandmaster\nsecondsPerMove=-15\n[statistics]\ngames=5\nplayerWins=many\n"
                      "programWins=-3\nundecided=99999999999999999999999\nlongestGame=1e9\nhints=\n")
        << 5;
    QTest::newRow("sections broken") << QByteArray("[game\nopponent=expert]\n[[statistics]]\ngames==4\n") << 0;
}

void TestGameSettings::brokenFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(int, games);
    const QString path = GameSettings::filePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(writeAll(path, content));

    GameSettings settings;
    QCOMPARE(settings.opponent(), Opponent::ListOrder);
    QCOMPARE(settings.secondsPerMove(), 0);
    const GameStats expected{games, 0, 0, 0, 0, 0};
    QCOMPARE(settings.stats(), expected);
    // The next game is counted and the file is whole again.
    settings.countGame(GameOutcome::PlayerWon, 4);
    const GameStats after{games + 1, 1, 0, 0, 4, 0};
    QCOMPARE(GameSettings().stats(), after);
}

void TestGameSettings::unwritableFolderKeepsTheRun()
{
    // A folder where the file should be: nothing can be read or written there.
    QVERIFY(QDir().mkpath(GameSettings::filePath()));
    GameSettings settings;
    QCOMPARE(settings.stats(), GameStats());
    settings.setOpponent(Opponent::Expert);
    settings.countGame(GameOutcome::ProgramWon, 3);
    QVERIFY(settings.lastWriteFailed());
    QCOMPARE(settings.opponent(), Opponent::Expert);   // this run goes on with the choice
    QCOMPARE(settings.stats().programWins, 1);
    QCOMPARE(GameSettings().stats(), GameStats());
}

QTEST_GUILESS_MAIN(TestGameSettings)
#include "tst_gamesettings.moc"
