// The history of games with 10 000 games stored: storing one more game (one transaction with its
// moves), reading the list into the window's model (its first page, as the window does, and every
// page, as a view scrolled to the oldest game reads it), and opening the window "История игр" on
// it (the list, the newest game's moves, the first drawing). Each should stay within a frame
// (16 ms).

#include "core/citylists.h"
#include "core/gamehistory.h"
#include "core/gamesettings.h"
#include "core/historymodel.h"
#include "core/session.h"
#include "kvel_06_history.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStoredGames = 10000;
constexpr int kMovesPerGame = 30;

QList<GameMove> sampleMoves()
{
    const QString cities[] = {u"Москва"_s, u"Архангельск"_s, u"Калуга"_s, u"Астрахань"_s, u"Новосибирск"_s};
    QList<GameMove> moves;
    for (int i = 0; i < kMovesPerGame; ++i)
        moves.append({cities[i % 5] + QString::number(i), u"Россия"_s, u"область"_s, i % 2 ? Side::Program : Side::Player});
    return moves;
}

StoredGame sampleGame(int number)
{
    StoredGame game;
    game.started = QDateTime::currentDateTimeUtc().addSecs(-3600 * (kStoredGames - number));
    game.ended = game.started.addSecs(300);
    game.opponent = u"Знаток"_s;
    game.timeLimit = 600;
    game.winner = number % 2 ? Mover::Player : Mover::Program;
    game.verdict = u"Стоп Игра! Вы победили!"_s;
    return game;
}

// One history of 10 000 games for the whole run, in a temporary folder.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<GameSettings> settings;
    std::unique_ptr<CityLists> lists;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameHistory> history;
    QList<GameMove> moves = sampleMoves();
};

World& world()
{
    static World* w = [] {
        auto* world = new World;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, world->dir.path());
        world->settings = std::make_unique<GameSettings>();
        world->lists = std::make_unique<CityLists>();
        world->session = std::make_unique<GameSession>(*world->lists, *world->settings);
        world->history = std::make_unique<GameHistory>(*world->settings, world->dir.filePath(u"history.sqlite"_s));
        for (int i = 0; i < kStoredGames; ++i)
            world->history->store(sampleGame(i), world->moves);
        return world;
    }();
    return *w;
}

void BM_StoreGame(benchmark::State& state)
{
    World& w = world();
    int number = kStoredGames;
    qint64 last = 0;
    for (auto _ : state)
        last = w.history->store(sampleGame(number++), w.moves);
    // The extra games go again (after the timed loop), so that every benchmark sees 10 000.
    for (; number > kStoredGames; --number, --last)
        w.history->remove(last);
    if (w.history->failed())
        state.SkipWithError("the history could not be written");
}

void BM_LoadList(benchmark::State& state)
{
    World& w = world();
    HistoryListModel model(*w.history);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.rowCount());
    }
    if (model.rowCount() != HistoryListModel::PageSize)
        state.SkipWithError("the list's first page is not full");
}

// Every page of the list, as a view scrolled to the oldest game reads it.
void BM_LoadWholeList(benchmark::State& state)
{
    World& w = world();
    HistoryListModel model(*w.history);
    for (auto _ : state) {
        model.reload();
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        benchmark::DoNotOptimize(model.rowCount());
    }
    if (model.rowCount() != kStoredGames)
        state.SkipWithError("the list does not hold every game");
}

void BM_OpenWindow(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        TForm6 window(*w.history, *w.lists, *w.session, nullptr);
        window.show();
        window.grab();   // the first drawing
        benchmark::DoNotOptimize(window.gamesModel()->rowCount());
    }
}

}   // namespace

BENCHMARK(BM_StoreGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWholeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
