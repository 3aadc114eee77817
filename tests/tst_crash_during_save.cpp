// A save killed at any moment must leave "Cities.txt" as the old complete list or the new one,
// never a mix or a cut. A child process learns one city after another and saves after each; the
// test kills it with SIGKILL and checks the file it left, 1000 times. Every other kill comes at a
// point inside a save chosen by the test (the save stops there and says so: SetCityListSaveProbe),
// so that at least half of them land inside a save whatever the machine's speed; the others come
// at a random moment, which also hits the writing itself. A killed save leaves its lock behind,
// held by a dead process: the next save has to take it over.

#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/citylistsave.h"
#include "core/memtable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kForkerFlag = "--forker";
constexpr int kTrials = 1000;
constexpr int kStages = 3;   // CityListSaveStage: Locked, Merged, Written
constexpr int kInitialCities = 2000;

QString cityName(int i)
{
    return QStringLiteral("Город №%1").arg(i);
}

QString cityNote(int i)
{
    return QStringLiteral("выучен %1-м").arg(i);
}

int cityCode(int i)
{
    return i % 7 == 0 ? -i : i;
}

void openTables(CityLists& form)
{
    form.MemTableEh_C->open();
    form.MemTableEh_T0->open();
    form.MemTableEh_T->open();
}

void say(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    if (::write(STDOUT_FILENO, text.constData(), size_t(text.size())) < 0)
        std::_Exit(3);
}

// The stage of a save at which the saver stops, -1 for none.
int g_stopAt = -1;

// At the chosen stage the saver says where it is and waits there for its SIGKILL.
void stopInsideSave(CityListSaveStage stage)
{
    if (int(stage) != g_stopAt)
        return;
    say("inside " + QByteArray::number(int(stage)));
    for (;;)
        ::pause();
}

// A saver: loads the list, then learns cities `first`, first+1, ... saving after each one, and
// reports the start and the end of every save on stdout until it is killed.
int runSaver(CityLists& form, int first, int stopAt)
{
    g_stopAt = stopAt;
    SetCityListSaveProbe(stopInsideSave);
    form.LoadCities();
    say("ready");
    for (int i = first; i < first + 1000000; ++i) {
        form.AddCity(cityName(i), cityNote(i), cityCode(i));
        say("saving " + QByteArray::number(i));
        if (form.SaveCities() < 0) {
            say("error " + form.lastError().toUtf8());
            return 2;
        }
        say("saved " + QByteArray::number(i));
    }
    return 0;
}

// The forker, a copy of this program run once: it starts Qt and opens the tables once, then for
// each line "start N S" on stdin forks a saver from N on that stops at stage S (-1: nowhere), says "pid P", and once the saver has ended
// says "status S" (its raw wait status). Forking a ready process keeps a trial to milliseconds
// where a fresh Qt start-up would take a third of a second under the sanitizers.
int runForker(const QString& dir)
{
    CityLists form;
    openTables(form);
    ProgramDir = dir;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        int first = 0;
        int stopAt = -1;
        if (std::sscanf(line, "start %d %d", &first, &stopAt) != 2) {
            say("error command");
            return 2;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            say("error fork");
            return 2;
        }
        if (pid == 0)
            std::_Exit(runSaver(form, first, stopAt));
        say("pid " + QByteArray::number(pid));
        int status = 0;
        ::waitpid(pid, &status, 0);
        say("status " + QByteArray::number(status));
    }
    return 0;
}

// The test's end of the forker: its stdin and stdout are pipes.
class Forker {
public:
    explicit Forker(const QString& dir)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        const QByteArray dirArg = dir.toLocal8Bit();
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(kForkerFlag),
                        const_cast<char*>(dirArg.constData()), nullptr};
        if (posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Forker()
    {
        if (m_saver > 0)
            killSaver();
        if (m_in >= 0)
            ::close(m_in);   // end of input: the forker returns
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        if (m_out >= 0)
            ::close(m_out);
    }
    Forker(const Forker&) = delete;
    Forker& operator=(const Forker&) = delete;

    bool started() const { return m_pid > 0 && m_in >= 0 && m_out >= 0; }

    // A saver from city `first` on that stops inside its first save at `stopAt` (-1: never);
    // true once it has loaded the list.
    bool startSaver(int first, int stopAt)
    {
        m_output.clear();
        const QByteArray command = "start " + QByteArray::number(first) + ' ' + QByteArray::number(stopAt) + '\n';
        if (::write(m_in, command.constData(), size_t(command.size())) != command.size())
            return false;
        if (!waitFor("pid ") || !waitFor("ready"))
            return false;
        m_saver = pid_t(valueOf("pid "));
        return m_saver > 0;
    }

    // SIGKILL to the saver; true when SIGKILL is what ended it.
    bool killSaver()
    {
        ::kill(m_saver, SIGKILL);
        m_saver = -1;
        if (!waitFor("status "))
            return false;
        const int status = valueOf("status ");
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Waits until the saver says it has stopped inside a save.
    bool waitInside() { return waitFor("inside "); }

    // What the forker and the saver said since the saver was started.
    const QByteArray& output() const { return m_output; }

    // Whether the kill came between the start and the end of a save.
    bool killedWhileSaving() const { return valueOf("saving ") > valueOf("saved "); }

    // The number of the last city whose save the saver finished, or `none`.
    int lastSaved(int none) const
    {
        const int last = valueOf("saved ");
        return last > 0 ? last : none;
    }

private:
    // The number after `prefix` on the last line that starts with it; 0 when there is none.
    int valueOf(const char* prefix) const
    {
        int value = 0;
        for (const QByteArray& line : m_output.split('\n'))
            if (line.startsWith(prefix))
                value = line.mid(qsizetype(std::strlen(prefix))).toInt();
        return value;
    }

public:
    // Reads until a line starting with `prefix` has come; false on end of output or timeout.
    bool waitFor(const char* prefix)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.startsWith(prefix) && !m_output.contains('\n' + QByteArray(prefix))) {
            const int left = kTimeoutMs - int(timer.elapsed());
            pollfd p{m_out, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0 || !readSome())
                return false;
        }
        // The whole line.
        while (!m_output.endsWith('\n') && readSome()) {
        }
        return true;
    }

private:
    bool readSome()
    {
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_output.append(buffer, qsizetype(n));
        return true;
    }

    static constexpr int kTimeoutMs = 60000;
    pid_t m_pid = -1;
    pid_t m_saver = -1;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_output;
};

} // namespace

class TestCrashDuringSave : public QObject {
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNewList();

private:
    // Empty when the table holds exactly cities 1..count with their notes and codes.
    QString differenceFromList(const CityLists& form, int count) const;
};

QString TestCrashDuringSave::differenceFromList(const CityLists& form, int count) const
{
    const MemTable& t = *form.MemTableEh_T;
    if (t.totalRecordCount() != count)
        return QStringLiteral("%1 cities instead of %2").arg(t.totalRecordCount()).arg(count);
    const int city = t.fieldIndex(u"CITY");
    const int note = t.fieldIndex(u"NOTE");
    const int code = t.fieldIndex(u"CodeCounty");
    std::vector<bool> seen(size_t(count) + 1);
    for (int row = 0; row < count; ++row) {
        const QString name = t.valueAt(row, city).toString();
        bool ok = false;
        const int i = name.section(u'№', 1).toInt(&ok);
        if (!ok || i < 1 || i > count || seen[size_t(i)] || name != cityName(i)
            || t.valueAt(row, note).toString() != cityNote(i) || t.valueAt(row, code).toInt() != cityCode(i))
            return QStringLiteral("unexpected line: %1|%2|%3")
                .arg(t.valueAt(row, code).toInt()).arg(name, t.valueAt(row, note).toString());
        seen[size_t(i)] = true;
    }
    return {};
}

void TestCrashDuringSave::killedSaveLeavesOldOrNewList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + u'/';
    CityLists form;
    openTables(form);
    ProgramDir = folder;
    for (int i = 1; i <= kInitialCities; ++i)
        QVERIFY(form.AddCity(cityName(i), cityNote(i), cityCode(i)));
    QCOMPARE(form.SaveCities(), kInitialCities);
    QElapsedTimer saveTimer;   // a second save: the first one also sets up the collator
    saveTimer.start();
    QCOMPARE(form.SaveCities(), kInitialCities);
    // Kill moments spread over a few saves' time, from right after the saver has loaded the list.
    const qint64 maxDelayUs = qMax<qint64>(2000, saveTimer.nsecsElapsed() / 1000 * 3);

    const quint32 seed = qEnvironmentVariableIsSet("CITIES_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("CITIES_CRASH_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("seed %u (set CITIES_CRASH_SEED to repeat), kill moments 0..%lld us after start-up", seed, maxDelayUs);
    QRandomGenerator random(seed);

    int count = kInitialCities;   // cities in the file now
    int lost = 0;
    int midSave = 0;               // kills that came while SaveCities was running
    int stoppedInside = 0;         // of them, kills at a stage the test chose
    int strayFiles = 0;
    int locksLeft = 0;             // kills that left the list's lock held by the dead saver
    const int firstCount = count;
    Forker forker(folder);
    QVERIFY(forker.started());
    for (int trial = 0; trial < kTrials; ++trial) {
        const int stopAt = trial % 2 == 0 ? int(random.bounded(kStages)) : -1;
        QVERIFY2(forker.startSaver(count + 1, stopAt), forker.output().constData());
        if (stopAt >= 0) {
            QVERIFY2(forker.waitInside(), forker.output().constData());
            ++stoppedInside;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(int(maxDelayUs))));
        }
        QVERIFY2(forker.killSaver(), forker.output().constData());
        QVERIFY2(!forker.output().contains("error"), forker.output().constData());

        const int reported = forker.lastSaved(count);
        if (forker.killedWhileSaving())
            ++midSave;
        // The new file is written unnamed and gets a temporary name just before the rename over
        // the old one: a kill in between leaves that file behind. It is never read; count it.
        // The lock is not removed: the next saver must take over the lock of a dead process.
        QStringList strays = QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Cities.txt."));
        locksLeft += int(strays.contains(QStringLiteral("Cities.txt.lock")));
        strays.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("Cities.txt.lock")); });
        strayFiles += int(strays.size());
        for (const QString& name : strays)
            QFile::remove(folder + name);

        // The old list is the one of the last reported save; the new one has the next city too.
        const int lines = form.LoadCities();
        QVERIFY(form.lastError().isEmpty());
        const int loaded = form.MemTableEh_T->totalRecordCount();
        const bool oldOrNew = (loaded == reported || loaded == reported + 1) && lines == loaded
                              && differenceFromList(form, loaded).isEmpty();
        if (!oldOrNew) {
            ++lost;
            qWarning("trial %d: %d lines, %d cities; the last save reported was of %d cities: %s", trial, lines,
                     loaded, reported, qPrintable(differenceFromList(form, loaded)));
        }
        count = qMax(loaded, count);
    }
    qInfo("%d kills, %d of them inside SaveCities (%d at a stage chosen by the test), %d between naming the new "
          "file and the rename, %d leaving the lock behind; %d cities learned and saved; lists lost: %d",
          kTrials, midSave, stoppedInside, strayFiles, locksLeft, count - firstCount, lost);
    QCOMPARE(lost, 0);
    // Most moments fall inside a save, which is nearly all the child does; else the test tests little.
    QVERIFY2(midSave >= kTrials / 2, qPrintable(QStringLiteral("only %1 kills inside a save").arg(midSave)));
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kForkerFlag) == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runForker(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestCrashDuringSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_during_save.moc"
