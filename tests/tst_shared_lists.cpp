// The lists as more than one game sees them: the player's own copies where the program's folder is
// read-only, two windows learning at the same moment, a lock left by a dead window, and the
// statistics counted by two windows at once. Each "window" is a copy of this program run as a
// child process, as a second game would be.

#include "support/files.h"
#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/citylistsave.h"
#include "core/gamesettings.h"
#include "core/memtable.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

// A list as the game writes it: Windows-1251, CR LF.
QByteArray ansi(const char* text)
{
    return QStringEncoder("windows-1251").encode(QString::fromUtf8(text));
}

const QByteArray kBundledCities = ansi("1|Москва|\r\n2|Осло|\r\n3|Рим|\r\n");
const QByteArray kCountries = ansi("1|Россия|\r\n2|Норвегия|\r\n3|Италия|\r\n");
const QByteArray kBothLearned = ansi("1|Москва|\r\n1|Новгород|выучен\r\n1|Тверь|выучен\r\n2|Осло|\r\n3|Рим|\r\n");

// --- the children

// Waits for a line on stdin: the test starts both windows, lets them read the lists, then lets
// them go at once.
void waitForGo()
{
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::_Exit(4);
}

void say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

std::unique_ptr<CityLists> openLists(const QString& programDir)
{
    auto form = std::make_unique<CityLists>();
    form->MemTableEh_C->open();
    form->MemTableEh_T0->open();
    form->MemTableEh_T->open();
    ProgramDir = programDir;
    form->LoadCountries();
    form->LoadCities();
    return form;
}

// --learn DIR CITY: loads the lists of the program in DIR, waits for "go", learns CITY and saves.
int learn(const QString& programDir, const QString& city)
{
    const auto form = openLists(programDir);
    say("ready");
    waitForGo();
    if (!form->AddCity(city, QStringLiteral("выучен"), 1))
        return 3;
    if (form->SaveCities() < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(form->lastError()));
        return 2;
    }
    return 0;
}

// --list DIR: the names of the cities the program in DIR loads, one a line.
int list(const QString& programDir)
{
    const auto form = openLists(programDir);
    const MemTable& t = *form->MemTableEh_T;
    for (int row = 0; row < t.totalRecordCount(); ++row)
        std::printf("%s\n", t.valueAt(row, t.fieldIndex(u"CITY")).toString().toUtf8().constData());
    return 0;
}

// --count N: waits for "go", then counts N games, the i-th of i moves, each with a hint.
int countGames(int games)
{
    GameSettings settings;
    say("ready");
    waitForGo();
    for (int i = 1; i <= games; ++i) {
        settings.countHint();
        settings.countGame(GameOutcome::PlayerWon, i);
        if (settings.lastWriteFailed())
            return 2;
    }
    return 0;
}

int runChild(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cities"));
    if (std::strcmp(argv[1], "--learn") == 0 && argc == 4)
        return learn(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    if (std::strcmp(argv[1], "--list") == 0 && argc == 3)
        return list(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[1], "--count") == 0 && argc == 3)
        return countGames(std::atoi(argv[2]));
    return 5;
}

// --- the test's side

// A program folder with the bundled lists and a home of its own, in one temporary folder that
// an unprivileged user may enter.
struct Install {
    QTemporaryDir root;
    QString program, home;

    Install()
    {
        program = root.path() + QStringLiteral("/program/");
        home = root.path() + QStringLiteral("/home");
        QDir().mkpath(program);
        QDir().mkpath(home);
        writeAll(program + QStringLiteral("Cities.txt"), kBundledCities);
        writeAll(program + QStringLiteral("Countries.txt"), kCountries);
        QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ExeOther | QFile::ReadOther);
    }

    // This test program where the user nobody may run it, whatever folder it was built in.
    QString copyOfThisProgram() const
    {
        const QString copy = root.path() + QStringLiteral("/tst_shared_lists");
        if (!QFile::exists(copy) && QFile::copy(QCoreApplication::applicationFilePath(), copy))
            QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOther | QFile::ReadOther);
        return copy;
    }

    ~Install()
    {
        QFile::setPermissions(program, QFile::permissions(program) | QFile::WriteOwner);   // to be removed
    }

    // The program's folder and its files read-only to everyone but root.
    void makeProgramReadOnly()
    {
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        for (const QString& name : QDir(program).entryList(QDir::Files))
            QFile::setPermissions(program + name, readOnly);
        QFile::setPermissions(program, readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }

    // Every file under the folder with its contents.
    static QMap<QString, QByteArray> contents(const QString& dir)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path.mid(dir.size()), readAll(path));
        }
        return files;
    }
};

// A child started as another game would be: with the install's home for its data and settings,
// and, where the test runs as root (whom no permission stops), as the user nobody.
class Child {
public:
    Child(const Install& install, const QStringList& arguments, bool unprivileged)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), install.home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        QStringList args = arguments;
        QString program = QCoreApplication::applicationFilePath();
        if (unprivileged && ::geteuid() == 0) {
            args.prepend(install.copyOfThisProgram());
            args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")} + args;
            program = QStringLiteral("setpriv");
        }
        m_process.start(program, args);
    }

    bool waitReady()
    {
        while (!m_output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(60000))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    void go() { m_process.write("go\n"); }
    // The exit code, or -1 when the child crashed or hung.
    int finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        m_output += m_process.readAllStandardOutput();
        return m_process.exitCode();
    }
    QByteArray output() const { return m_output; }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Runs a child to its end; its output, or a failure.
QByteArray runToEnd(const Install& install, const QStringList& arguments, bool unprivileged, int* code)
{
    Child child(install, arguments, unprivileged);
    *code = child.finish();
    return child.output();
}

bool canRunUnprivileged()
{
    return ::geteuid() != 0 || !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// The cities of a list file, as the lines say them, without codes and notes.
QStringList citiesIn(const QByteArray& list)
{
    QStringList names;
    for (const QString& line : QStringDecoder("windows-1251").decode(list).operator QString().split(u'\n'))
        if (!line.trimmed().isEmpty())
            names.append(line.section(u'|', 1, 1));
    return names;
}

} // namespace

class TestSharedLists : public QObject {
    Q_OBJECT

private slots:
    void playerCopyWhereProgramFolderIsReadOnly_data();
    void playerCopyWhereProgramFolderIsReadOnly();
    void twoWindowsLearnAtOnce();
    void lockOfDeadWindowIsTakenOver_data();
    void lockOfDeadWindowIsTakenOver();
    void lockHeldTooLongKeepsCityInGame();
    void statisticsFromTwoWindows();
};

void TestSharedLists::playerCopyWhereProgramFolderIsReadOnly_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only program folder: the player's copy") << true;
    QTest::newRow("writable program folder: beside the program") << false;
}

void TestSharedLists::playerCopyWhereProgramFolderIsReadOnly()
{
    QFETCH(bool, readOnly);
    if (readOnly && !canRunUnprivileged())
        QSKIP("running as root without setpriv: no folder is read-only to the game");
    Install install;
    if (readOnly) {
        install.makeProgramReadOnly();
        if (::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(install.home).constData(), 65534, 65534) == 0);
    }
    const QMap<QString, QByteArray> programBefore = Install::contents(install.program);

    int code = 0;
    for (const char* city : {"Новгород", "Тверь"}) {
        Child child(install, {QStringLiteral("--learn"), install.program, QString::fromUtf8(city)}, readOnly);
        QVERIFY(child.waitReady());
        child.go();
        code = child.finish();
        QVERIFY2(code == 0, child.errors().constData());
    }
    // A restart loads both learned cities and the bundled ones.
    const QByteArray listed = runToEnd(install, {QStringLiteral("--list"), install.program}, readOnly, &code);
    QCOMPARE(code, 0);
    QStringList loaded = QString::fromUtf8(listed).split(u'\n', Qt::SkipEmptyParts);
    loaded.sort();
    QCOMPARE(loaded, QStringList({"Москва", "Новгород", "Осло", "Рим", "Тверь"}));

    const QMap<QString, QByteArray> inHome = Install::contents(install.home);
    QStringList userLists;
    for (auto it = inHome.begin(); it != inHome.end(); ++it)
        if (it.key().endsWith(QStringLiteral("/Cities.txt")))
            userLists.append(it.key());
    if (readOnly) {
        QCOMPARE(Install::contents(install.program), programBefore);
        QCOMPARE(userLists.size(), 1);
        QCOMPARE(inHome.value(userLists.first()), kBothLearned);
    } else {
        QCOMPARE(userLists, QStringList());
        QCOMPARE(readAll(install.program + QStringLiteral("Cities.txt")), kBothLearned);
    }
}

// Both windows have read the list before either saves: each must keep the other's city. Many
// rounds, as the order in which they reach the lock varies.
void TestSharedLists::twoWindowsLearnAtOnce()
{
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        Install install;
        Child first(install, {QStringLiteral("--learn"), install.program, QStringLiteral("Новгород")}, false);
        Child second(install, {QStringLiteral("--learn"), install.program, QStringLiteral("Тверь")}, false);
        QVERIFY(first.waitReady());
        QVERIFY(second.waitReady());
        first.go();
        second.go();
        QVERIFY2(first.finish() == 0, first.errors().constData());
        QVERIFY2(second.finish() == 0, second.errors().constData());
        QCOMPARE(readAll(install.program + QStringLiteral("Cities.txt")), kBothLearned);
        QVERIFY(!QFile::exists(install.program + QStringLiteral("Cities.txt.lock")));
    }
}

void TestSharedLists::lockOfDeadWindowIsTakenOver_data()
{
    QTest::addColumn<bool>("namesProcess");
    QTest::newRow("lock of a process that has ended") << true;
    QTest::newRow("empty lock left by a process killed while making it") << false;
}

void TestSharedLists::lockOfDeadWindowIsTakenOver()
{
    QFETCH(bool, namesProcess);
    Install install;
    const QString lockPath = install.program + QStringLiteral("Cities.txt.lock");
    if (namesProcess) {
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForFinished());
        const QByteArray info = QByteArray::number(ended.processId()) + "\nCities\n"
                                + QSysInfo::machineHostName().toUtf8() + '\n';
        QVERIFY(writeAll(lockPath, info));
    } else {
        QVERIFY(writeAll(lockPath, QByteArray()));
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    CityLists form;
    form.MemTableEh_T0->open();
    form.MemTableEh_T->open();
    ProgramDir = install.program;
    form.LoadCities();
    QVERIFY(form.AddCity(QStringLiteral("Тверь"), QString(), 1));
    QCOMPARE(form.SaveCities(), 4);
    QCOMPARE(form.lastError(), QString());
    QCOMPARE(citiesIn(readAll(install.program + QStringLiteral("Cities.txt"))),
             QStringList({"Москва", "Тверь", "Осло", "Рим"}));   // sorted by whole line, code first
    QVERIFY(!QFile::exists(lockPath));
}

// A live window that holds the lock past the wait: the save says so and writes nothing, the city
// stays in the game, and the next save, once the lock is free, writes it.
void TestSharedLists::lockHeldTooLongKeepsCityInGame()
{
    Install install;
    QLockFile other(install.program + QStringLiteral("Cities.txt.lock"));
    QVERIFY(other.tryLock(0));
    CityLists form;
    form.MemTableEh_T0->open();
    form.MemTableEh_T->open();
    ProgramDir = install.program;
    form.LoadCities();
    QVERIFY(form.AddCity(QStringLiteral("Тверь"), QString(), 1));
    QCOMPARE(form.SaveCities(), -1);
    QVERIFY2(form.lastError().contains(QStringLiteral("другое окно игры")), qPrintable(form.lastError()));
    QVERIFY(form.lastError().contains(QStringLiteral("Город остаётся в этой игре")));
    QCOMPARE(readAll(install.program + QStringLiteral("Cities.txt")), kBundledCities);
    QCOMPARE(form.MemTableEh_T->totalRecordCount(), 4);

    other.unlock();
    QCOMPARE(form.SaveCities(), 4);
    QVERIFY(citiesIn(readAll(install.program + QStringLiteral("Cities.txt"))).contains(QStringLiteral("Тверь")));
}

void TestSharedLists::statisticsFromTwoWindows()
{
    constexpr int kGames = 40;
    Install install;
    Child first(install, {QStringLiteral("--count"), QString::number(kGames)}, false);
    Child second(install, {QStringLiteral("--count"), QString::number(kGames / 2)}, false);
    QVERIFY(first.waitReady());
    QVERIFY(second.waitReady());
    first.go();
    second.go();
    QCOMPARE(first.finish(), 0);
    QCOMPARE(second.finish(), 0);

    QStringList files;
    QDirIterator it(install.home, {QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    QCOMPARE(files.size(), 1);
    QSettings stored(files.first(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("statistics/games")).toInt(), kGames + kGames / 2);
    QCOMPARE(stored.value(QStringLiteral("statistics/playerWins")).toInt(), kGames + kGames / 2);
    QCOMPARE(stored.value(QStringLiteral("statistics/hints")).toInt(), kGames + kGames / 2);
    QCOMPARE(stored.value(QStringLiteral("statistics/longestGame")).toInt(), kGames);
}

int main(int argc, char** argv)
{
    if (argc >= 2 && QByteArrayList({"--learn", "--list", "--count"}).contains(argv[1]))
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestSharedLists test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shared_lists.moc"
