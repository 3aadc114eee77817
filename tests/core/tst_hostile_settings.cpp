// Settings files from anywhere: QSettings' own value syntax with forged contents, huge lines, NULs.
// Each must give a valid setting for every value (the file's where it makes sense, else the
// default), leave the values after the damage readable, and be made whole by the next write.

#include "core/gamesettings.h"
#include "support/files.h"
#include "support/scaledown.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every file ends with this section: whatever comes before it, its value must be read.
const QByteArray kTail("\n[statistics]\nhints=3\n");

bool valid(const GameSettings& s)
{
    const GameStats& t = s.stats();
    return GameSettings::MoveTimeChoices().contains(s.secondsPerMove()) && t.games >= 0 && t.playerWins >= 0
        && t.programWins >= 0 && t.undecided >= 0 && t.longestGame >= 0 && t.hints >= 0;
}

} // namespace

class TestHostileSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void hostileFile_data();
    void hostileFile();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestHostileSettings::init()
{
    // A folder of its own for every row: QSettings caches a file it has read by its name.
    m_config = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config->path());
}

void TestHostileSettings::hostileFile_data()
{
    QTest::addColumn<QByteArray>("content");
    const qsizetype huge = 10 * 1024 * 1024 / kScaleDown;

    // QSettings reads "@Variant(...)" as a QVariant in QDataStream form, the bytes written as escapes.
    QTest::newRow("@Variant: a string of four gigabytes")
        << QByteArray("[game]\nopponent=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\nsecondsPerMove=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xfe)");
    QTest::newRow("@Variant: cut short") << QByteArray("[game]\nopponent=@Variant(\\0\\0)\nsecondsPerMove=@Variant(");
    QTest::newRow("@Variant: a type that does not exist")
        << QByteArray("[game]\nopponent=@Variant(\\xff\\xff\\xff\\xf0\\0\\0\\0\\x1)\n[statistics]\ngames=@Variant(\\0\\0\\x4\\0\\0)");
    QTest::newRow("@Variant: a list nested deep")
        << "[statistics]\ngames=@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(2000) + ")";
    QTest::newRow("@Rect, @Size and @ByteArray where counts belong")
        << QByteArray("[statistics]\ngames=@Rect(1 2 3 4)\nplayerWins=@Size(-5 7)\nprogramWins=@ByteArray(12)\n"
                      "undecided=@Point(\xff)\nlongestGame=@DateTime(\\0\\0)");
    QTest::newRow("a ten-megabyte value") << "[game]\nopponent=" + QByteArray(huge, 'x');
    QTest::newRow("a ten-megabyte key") << "[game]\n" + QByteArray(huge, 'k') + "=expert";
    QTest::newRow("a ten-megabyte section name") << "[" + QByteArray(huge, 's') + "]\nopponent=expert";
    QTest::newRow("a hundred thousand keys") << "[statistics]\n" + QByteArray("k=1\n").repeated(100000);
    QTest::newRow("NULs and invalid UTF-8")
        << QByteArray("[game]\nopponent=exp") + '\0' + "ert\nsecondsPerMove=3" + '\0'
               + "0\n[statistics]\ngames=\xff\xfe" "4\n";
    QTest::newRow("escapes and percent forms")
        << QByteArray("[game]\nopponent=\\x65xpert\\\nsecondsPerMove=%U0033%U0030\n[%U0000]\n%FF=\\xd800\\xdc00");
    QTest::newRow("a backslash at the end of the line") << QByteArray("[statistics]\ngames=5\\");
}

void TestHostileSettings::hostileFile()
{
    QFETCH(QByteArray, content);
    const QString path = GameSettings::filePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(writeAll(path, content + kTail));

    GameSettings settings;
    QVERIFY(valid(settings));
    QCOMPARE(settings.stats().hints, 3);

    // The next choice and game write a whole file, and a restart reads back exactly this run's values.
    settings.setOpponent(Opponent::Cunning);
    settings.setSecondsPerMove(30);
    settings.countGame(GameOutcome::PlayerWon, 4);
    QVERIFY(!settings.lastWriteFailed());
    const GameSettings restarted;
    QCOMPARE(restarted.opponent(), Opponent::Cunning);
    QCOMPARE(restarted.secondsPerMove(), 30);
    QCOMPARE(restarted.stats(), settings.stats());
}

QTEST_GUILESS_MAIN(TestHostileSettings)
#include "tst_hostile_settings.moc"
