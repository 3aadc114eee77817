// Start-up as a whole process, from launch to the point reached: the game (startup_game) up to
// an enabled Start with the bundled lists (about 11 000 cities), and an empty Qt main window
// (startup_empty) up to its first paint, both built the same way and run on the offscreen
// platform. The game's first tick waits 100 ms by design; that wait is taken off its time.
// Target: the game at most 1.3 times the empty window.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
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
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr double kFirstTickMs = 100.0;
constexpr double kTargetRatio = 1.3;

// A folder with copies of the bundled list files and facts file, as the program folder of an
// installed game; or the lists without the facts file, which shows what the facts add; or with
// empty files, which shows what the loading of the lists adds to the start-up.
class Lists {
public:
    enum Content { Bundled, Empty, BundledWithoutFacts };

    explicit Lists(Content content)
    {
        for (const char* name : {"Countries.txt", "Cities.txt", "CityFacts.txt"}) {
            if (content == BundledWithoutFacts && std::string(name) == "CityFacts.txt")
                continue;
            const QString from = QDir(QStringLiteral(CITIES_DATA)).filePath(QLatin1String(name));
            const QString to = m_dir.filePath(QLatin1String(name));
            QFile empty(to);
            const bool made = content != Empty ? QFile::copy(from, to) : empty.open(QIODevice::WriteOnly);
            if (!made)
                m_error = "cannot make " + to.toStdString();
        }
    }
    std::string path() const { return m_dir.path().toStdString(); }
    const std::string& error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    std::string m_error;
};

const Lists& lists(Lists::Content content = Lists::Bundled)
{
    static const Lists bundled(Lists::Bundled);
    static const Lists empty(Lists::Empty);
    static const Lists withoutFacts(Lists::BundledWithoutFacts);
    return content == Lists::Bundled ? bundled : content == Lists::Empty ? empty : withoutFacts;
}

struct Run {
    double ms = 0;
    std::string error;
};

// Launches the program and waits for its end.
Run launch(const std::string& program, const std::string& argument = {})
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    if (!argument.empty())
        argv.push_back(const_cast<char*>(argument.c_str()));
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
        return {0, "cannot launch " + program};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return {0, "lost " + program};
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile log(QString::fromStdString(errors));
        const QByteArray said = log.open(QIODevice::ReadOnly) ? log.readAll().trimmed() : QByteArray();
        return {0, program + " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                       + ": " + said.toStdString()};
    }
    return {elapsed.count(), {}};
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

Run launchGameWithEmptyLists()
{
    return launchGame(Lists::Empty);
}

Run launchGameWithoutFacts()
{
    return launchGame(Lists::BundledWithoutFacts);
}

bool prepared(benchmark::State& state)
{
    for (const Lists::Content content : {Lists::Bundled, Lists::Empty, Lists::BundledWithoutFacts}) {
        if (!lists(content).error().empty()) {
            state.SkipWithError(lists(content).error().c_str());
            return false;
        }
    }
    // One launch of each beforehand, so that none is timed with a cold file cache.
    for (const Run& run : {launchEmpty(), launchWithLabel(), launchGame(), launchGameWithEmptyLists(),
                           launchGameWithoutFacts()}) {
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

// The same without the facts file: the difference is the loading of the facts.
void BM_Startup_Game11000CitiesWithoutFacts_ToEnabledStart_LessFirstTick(benchmark::State& state)
{
    timeLaunches(state, launchGameWithoutFacts);
}

// The same with list files that hold nothing: the difference is the loading of the lists.
void BM_Startup_GameEmptyLists_ToEnabledStart_LessFirstTick(benchmark::State& state)
{
    timeLaunches(state, launchGameWithEmptyLists);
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

}   // namespace

BENCHMARK(BM_Startup_EmptyMainWindow_ToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_MainWindowWithOneLabel_ToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Game11000Cities_ToEnabledStart_LessFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Game11000CitiesWithoutFacts_ToEnabledStart_LessFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_GameEmptyLists_ToEnabledStart_LessFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_GameOverEmptyMainWindow_Ratio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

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
