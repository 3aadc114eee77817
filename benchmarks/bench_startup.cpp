// Start-up as a whole process, from launch to the point reached: the game (startup_game) up to
// an enabled Start, and an empty Qt main window (startup_empty) up to its first paint, both built
// the same way and run on the offscreen platform. The game's first tick waits 100 ms by design;
// that wait is taken off its time. The game starts in three program folders: with the bundled
// lists (about 11 000 cities), with them and the facts file, and with no list file at all.
// Targets: the game with its lists at most 1.3 times the empty window; loading the lists at most
// a tenth of the game's own start-up without them (1.1 times), with and without the facts file.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr double kFirstTickMs = 100.0;
constexpr double kTargetRatio = 1.3;
constexpr double kListsTargetRatio = 1.1;

QString bundled(const char* name)
{
    return QDir(QStringLiteral(CITIES_DATA)).filePath(QLatin1String(name));
}

// Until the bundled facts file exists: one as large as the city list, made of its cities, in the
// facts file's form (country code|city|population|latitude|longitude, Windows-1251, CR LF).
bool writeStandInFacts(const QString& to)
{
    QFile cities(bundled("Cities.txt"));
    if (!cities.open(QIODevice::ReadOnly))
        return false;
    const QByteArray raw = cities.readAll();
    const QString decoded = QStringDecoder("windows-1251").decode(raw);
    const QStringList lines = decoded.split(QStringLiteral("\r\n"));
    QRandomGenerator random(14);
    QString text = QStringLiteral("; Страна|город|население|широта|долгота\r\n");
    for (qsizetype i = 0; text.size() < raw.size(); ++i) {
        const QStringList fields = lines[1 + i % (lines.size() - 2)].split(u'|');
        const QString city = fields.value(1) + (i < lines.size() - 2 ? QString() : u' ' + QString::number(i));
        text += fields.value(0) + u'|' + city + u'|' + QString::number(1000 + random.bounded(12000000)) + u'|'
                + QString::number(random.bounded(150.0) - 60.0, 'f', 4) + u'|'
                + QString::number(random.bounded(360.0) - 180.0, 'f', 4) + QStringLiteral("\r\n");
    }
    QFile facts(to);
    const QByteArray encoded = QStringEncoder("windows-1251").encode(text);
    return facts.open(QIODevice::WriteOnly) && facts.write(encoded) == encoded.size();
}

// A program folder as an installed game has it: with copies of the bundled list files, with the
// facts file too, or with no list file at all, which shows what loading the lists adds.
class Lists {
public:
    enum Content { Bundled, BundledWithFacts, None };

    explicit Lists(Content content)
    {
        if (content == None)
            return;
        for (const char* name : {"Countries.txt", "Cities.txt"})
            copy(name);
        if (content != BundledWithFacts)
            return;
        if (QFile::exists(bundled("CityFacts.txt")))
            copy("CityFacts.txt");
        else if (!writeStandInFacts(m_dir.filePath(QStringLiteral("CityFacts.txt"))))
            m_error = "cannot make a stand-in CityFacts.txt";
    }
    std::string path() const { return m_dir.path().toStdString(); }
    const std::string& error() const { return m_error; }

private:
    void copy(const char* name)
    {
        const QString to = m_dir.filePath(QLatin1String(name));
        if (!QFile::copy(bundled(name), to))
            m_error = "cannot make " + to.toStdString();
    }

    QTemporaryDir m_dir;
    std::string m_error;
};

const Lists& lists(Lists::Content content = Lists::Bundled)
{
    static const Lists bundledLists(Lists::Bundled);
    static const Lists withFacts(Lists::BundledWithFacts);
    static const Lists none(Lists::None);
    return content == Lists::Bundled ? bundledLists : content == Lists::BundledWithFacts ? withFacts : none;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;      // user and system time of the child: less swayed by a busy machine
    std::string error;
};

// Launches the program and waits for its end.
Run launch(const std::string& program, const std::string& argument = {}, const std::string& option = {})
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string* given : {&argument, &option})
        if (!given->empty())
            argv.push_back(const_cast<char*>(given->c_str()));
    argv.push_back(nullptr);

    // Qt's warnings would be mixed into the report; they are kept for a failure's message.
    const std::string errors = lists().path() + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {0, 0, "cannot launch " + program};
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {0, 0, "lost " + program};
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile log(QString::fromStdString(errors));
        const QByteArray said = log.open(QIODevice::ReadOnly) ? log.readAll().trimmed() : QByteArray();
        return {0, 0, program + " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                       + ": " + said.toStdString()};
    }
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return {elapsed.count(), ms(usage.ru_utime) + ms(usage.ru_stime), {}};
}

Run launchEmpty()
{
    return launch(STARTUP_EMPTY);
}

Run launchWithLabel()
{
    return launch(STARTUP_EMPTY, "--label");
}

// Less the first tick's wait.
Run launchGame(Lists::Content content)
{
    Run run = launch(STARTUP_GAME, lists(content).path());
    run.ms -= kFirstTickMs;
    return run;
}

Run launchGame()
{
    return launchGame(Lists::Bundled);
}

Run launchGameWithFacts()
{
    return launchGame(Lists::BundledWithFacts);
}

// The same, with the facts table made from the file before the end rather than when first needed.
Run launchGameWithFactsTable()
{
    Run run = launch(STARTUP_GAME, lists(Lists::BundledWithFacts).path(), "--facts");
    run.ms -= kFirstTickMs;
    return run;
}

Run launchGameWithoutLists()
{
    return launchGame(Lists::None);
}

bool prepared(benchmark::State& state)
{
    for (const Lists::Content content : {Lists::Bundled, Lists::BundledWithFacts, Lists::None}) {
        if (!lists(content).error().empty()) {
            state.SkipWithError(lists(content).error().c_str());
            return false;
        }
    }
    // One launch of each beforehand, so that none is timed with a cold file cache.
    for (const Run& run : {launchEmpty(), launchWithLabel(), launchGame(), launchGameWithFacts(),
                           launchGameWithFactsTable(), launchGameWithoutLists()}) {
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return false;
        }
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The fastest run: what the program itself costs, with the least of the shared machine's
// interference in it.
double fastest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void timeLaunches(benchmark::State& state, Run (*launcher)())
{
    if (!prepared(state))
        return;
    for (auto _ : state) {
        const Run run = launcher();
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.ms / 1000.0);
    }
}

void BM_Startup_EmptyMainWindow_ToFirstPaint(benchmark::State& state)
{
    timeLaunches(state, launchEmpty);
}

// Not the yardstick: one label more than the empty window, to tell the cost of fonts apart.
void BM_Startup_MainWindowWithOneLabel_ToFirstPaint(benchmark::State& state)
{
    timeLaunches(state, launchWithLabel);
}

void BM_Startup_Game11000Cities_ToEnabledStart_LessFirstTick(benchmark::State& state)
{
    timeLaunches(state, launchGame);
}

void BM_Startup_Game11000CitiesAndFacts_ToEnabledStart_LessFirstTick(benchmark::State& state)
{
    timeLaunches(state, launchGameWithFacts);
}

// The same program in a folder without list files: the difference is the loading of the lists.
void BM_Startup_GameNoLists_ToEnabledStart_LessFirstTick(benchmark::State& state)
{
    timeLaunches(state, launchGameWithoutLists);
}

// Both programs in every iteration, first one then the other in turn, so that a change in the
// machine's load falls on both; the ratio is that of the medians. The iteration's time is the game's.
void BM_Startup_GameOverEmptyMainWindow_Ratio(benchmark::State& state)
{
    if (!prepared(state))
        return;
    std::vector<double> empty;
    std::vector<double> game;
    bool emptyFirst = true;
    for (auto _ : state) {
        const Run first = emptyFirst ? launchEmpty() : launchGame();
        const Run second = emptyFirst ? launchGame() : launchEmpty();
        const Run& e = emptyFirst ? first : second;
        const Run& g = emptyFirst ? second : first;
        emptyFirst = !emptyFirst;
        if (!e.error.empty() || !g.error.empty()) {
            state.SkipWithError((e.error + g.error).c_str());
            return;
        }
        empty.push_back(e.ms);
        game.push_back(g.ms);
        state.SetIterationTime(g.ms / 1000.0);
    }
    const double emptyMs = median(empty);
    const double gameMs = median(game);
    state.counters["empty_ms"] = emptyMs;
    state.counters["game_less_tick_ms"] = gameMs;
    state.counters["ratio"] = emptyMs > 0 ? gameMs / emptyMs : 0;
    state.counters["target_ratio"] = kTargetRatio;
}

// The game in its three folders in every iteration (and once more asking for the facts table at
// the end), the order turning round each time, so that a change in the machine's load falls on
// all; the ratios are those of the medians, of wall time and of the children's processor time,
// and of the fastest runs' wall time. The iteration's time is that with lists and facts.
void BM_Startup_GameWithListsOverNoLists_Ratio(benchmark::State& state)
{
    if (!prepared(state))
        return;
    constexpr int kCases = 4;
    Run (*const launchers[kCases])() = {launchGameWithoutLists, launchGame, launchGameWithFacts,
                                        launchGameWithFactsTable};
    const char* const names[kCases] = {"no_lists", "lists", "lists_facts", "lists_facts_table"};
    std::vector<double> wall[kCases];
    std::vector<double> cpu[kCases];
    int turn = 0;
    for (auto _ : state) {
        Run runs[kCases];
        for (int i = 0; i < kCases; ++i) {
            const int which = (turn + i) % kCases;
            runs[which] = launchers[which]();
            if (!runs[which].error.empty()) {
                state.SkipWithError(runs[which].error.c_str());
                return;
            }
        }
        turn = (turn + 1) % kCases;
        for (int which = 0; which < kCases; ++which) {
            wall[which].push_back(runs[which].ms);
            cpu[which].push_back(runs[which].cpuMs);
        }
        state.SetIterationTime(runs[2].ms / 1000.0);
    }
    const double none = median(wall[0]);
    const double noneCpu = median(cpu[0]);
    const double noneFastest = fastest(wall[0]);
    state.counters["no_lists_ms"] = none;
    for (int which = 1; which < kCases; ++which) {
        const std::string name = names[which];
        state.counters[name + "_ms"] = median(wall[which]);
        state.counters["ratio_" + name] = none > 0 ? median(wall[which]) / none : 0;
        state.counters["cpu_ratio_" + name] = noneCpu > 0 ? median(cpu[which]) / noneCpu : 0;
        state.counters["fastest_ratio_" + name] = noneFastest > 0 ? fastest(wall[which]) / noneFastest : 0;
    }
    state.counters["target_ratio"] = kListsTargetRatio;
}

}   // namespace

BENCHMARK(BM_Startup_EmptyMainWindow_ToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_MainWindowWithOneLabel_ToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Game11000Cities_ToEnabledStart_LessFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Game11000CitiesAndFacts_ToEnabledStart_LessFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_GameNoLists_ToEnabledStart_LessFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_GameOverEmptyMainWindow_Ratio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Startup_GameWithListsOverNoLists_Ratio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

int main(int argc, char** argv)
{
    // The children inherit it: no display is needed, and none is waited for.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
