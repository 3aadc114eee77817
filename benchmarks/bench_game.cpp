// The player's move with the program's reply, and Start, on generated city lists of 1 000 and
// 1 000 000 cities with synthetic populations. A move must not grow with the size of the lists,
// for every opponent, also late in a long game when the leading cities of a letter are used.

#include "core/kvel_000_str.h"
#include "widgets/spinedit.h"
#include "kvel_01_main.h"
#include "core/citylists.h"
#include "kvel_03_Dlg_01.h"
#include "core/gamesettings.h"
#include "core/memtable.h"
#include "core/replychooser.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Program cities: syllables that never begin with Щ. Player cities: "Щ..." names ending in one
// of kPlayerEndings, so the player's city sets the letter and the program never names one.
const QStringList kSyllables = {
    u"ба"_s, u"ве"_s, u"го"_s, u"ду"_s, u"жи"_s, u"зо"_s, u"ки"_s, u"ла"_s, u"ми"_s, u"но"_s,
    u"пу"_s, u"ро"_s, u"са"_s, u"ти"_s, u"фу"_s, u"ха"_s, u"це"_s, u"чу"_s, u"ша"_s, u"ар"_s,
    u"ол"_s, u"ун"_s, u"ек"_s, u"ям"_s, u"юр"_s, u"эс"_s, u"ин"_s, u"ов"_s, u"ёл"_s, u"йо"_s};
const QStringList kEndings = {QString(), u"ск"_s, u"град"_s, u"ов"_s, u"ино"_s, u"ь"_s, u"ный"_s};
const QString kPlayerEndings = u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЭЮЯ"_s.toLower();

struct World {
    QTemporaryDir dir;
    int size = 0;
    QStringList playerCities;   // in the order the benchmark names them
    int nextPlayer = 0;
    int movesSinceReset = 0;
    int unexpectedBoxes = 0;
    std::string firstBox;
    QTimer boxGuard;            // a move that opens a box would wait forever: close and count it
};

std::unique_ptr<World> world;

QString randomName(std::mt19937& rng)
{
    std::uniform_int_distribution<int> syllableCount(2, 4);
    std::uniform_int_distribution<int> syllable(0, int(kSyllables.size()) - 1);
    std::uniform_int_distribution<int> ending(0, int(kEndings.size()) - 1);
    QString name;
    for (int i = syllableCount(rng); i > 0; --i)
        name += kSyllables[syllable(rng)];
    name += kEndings[ending(rng)];
    return UpperFirst(name);
}

void buildWorld(int size)
{
    if (world && world->size == size)
        return;
    DestroyForms();
    world = std::make_unique<World>();
    world->size = size;
    {
        QFile countries(world->dir.path() + u"/Countries.txt"_s);
        countries.open(QIODevice::WriteOnly);
        countries.write("\xEF\xBB\xBF");
        for (int code = 1; code <= 10; ++code)
            countries.write(QString(QString::number(code) + u"|Страна "_s + QString::number(code) + u"\r\n"_s).toUtf8());
        countries.write(QString(QString::number(kRussiaCode) + u"|Россия\r\n"_s).toUtf8());
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, world->dir.path());
    qputenv("XDG_DATA_HOME", world->dir.path().toUtf8());   // the history of games, too
    CreateForms();
    ProgramDir = world->dir.path() + u'/';
    Form1->Timer1Timer();   // opens the tables and loads the countries; there is no city list
    Form1->Timer1->stop();

    std::mt19937 rng(42);
    // Half the program's cities are Россия's, as are all the player's, so that a game with Россия
    // alone goes on as one with every country; the other half have codes 0 to 10.
    std::uniform_int_distribution<int> code(0, 21);
    const auto countryOf = [&] { const int c = code(rng); return c > 10 ? kRussiaCode : c; };
    QSet<QString> names;
    const int players = std::min(size / 2, 200000);
    while (names.size() < size - players) {
        const QString name = randomName(rng);
        if (!names.contains(name.toLower()) && Form1->Lists().AddCity(name, u"заметка"_s, countryOf()))
            names.insert(name.toLower());
    }
    for (int i = 0; world->playerCities.size() < players; ++i) {
        const QString name = u"Щу"_s + QString::number(i, 36).replace(u'0', u'ы') + kPlayerEndings[i % kPlayerEndings.size()];
        if (Form1->Lists().AddCity(name, QString(), kRussiaCode))
            world->playerCities << name;
    }
    std::shuffle(world->playerCities.begin(), world->playerCities.end(), rng);

    // Populations for three program cities in four, a few large and many small ones.
    {
        QFile facts(world->dir.path() + u"/CityFacts.txt"_s);
        facts.open(QIODevice::WriteOnly);
        facts.write("\xEF\xBB\xBF");
        std::uniform_real_distribution<double> share(0.0, 1.0);
        for (const QString& name : std::as_const(names)) {
            if (share(rng) < 0.25)
                continue;
            const qint64 population = qint64(1000.0 / std::max(1e-6, std::pow(share(rng), 1.5)));
            facts.write(QString(u"1|"_s + UpperFirst(name) + u'|' + QString::number(population) + u"|0|0\r\n"_s).toUtf8());
        }
    }
    Form1->Lists().LoadFacts();

    QObject::connect(&world->boxGuard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (world->unexpectedBoxes++ == 0)
                world->firstBox = box->text().toStdString();
            box->defaultButton()->click();
        }
    });
    world->boxGuard.start(10);
    Form1->SE_TimeGame->setText(u"10"_s);
    Form1->SB_startClick();
}

// Keeps a benchmark game going: a log of the same length at every list size, as in a real game
// of 50 moves each, and enough free cities. Resetting is a Start's work, not a move's.
constexpr int kMovesPerGame = 50;

void keepGameGoing(benchmark::State& state)
{
    const bool flagsDue = world->nextPlayer >= world->playerCities.size() || ++world->movesSinceReset > world->size / 20;
    if (!flagsDue && Form1->SG_Game->rowCount() < 2 * kMovesPerGame + 2)
        return;
    state.PauseTiming();
    if (flagsDue) {
        Form1->Lists().ResetUsedFlags();
        world->nextPlayer = 0;
        world->movesSinceReset = 0;
    }
    Form1->InitGameGrid();
    state.ResumeTiming();
}

// One player's move and the program's reply. The required letter is cleared first, as at the
// start of a game, so the player may name any free city.
void playOneMove()
{
    Form1->Session().setLetter(QString());   // the letter is the session's; the edit only shows it
    Form1->CB_Word->setEditText(world->playerCities[world->nextPlayer++]);
    Form1->Btn_OKClick();
}

void checkNoBoxes(benchmark::State& state)
{
    if (world->unexpectedBoxes > 0)
        state.SkipWithError(("a message box came up: " + world->firstBox).c_str());
    world->unexpectedBoxes = 0;
    state.counters["cities"] = double(Form1->Lists().MemTableEh_T->totalRecordCount());
}

void BM_PlayerMove(benchmark::State& state)
{
    buildWorld(int(state.range(0)));
    Form1->CB_Yes_777->setChecked(state.range(1) != 0);
    for (auto _ : state) {
        keepGameGoing(state);
        playOneMove();
    }
    Form1->CB_Yes_777->setChecked(false);
    checkNoBoxes(state);
}

// The same with each opponent replying (normal mode).
void BM_OpponentMove(benchmark::State& state)
{
    buildWorld(int(state.range(0)));
    Form1->Settings().setOpponent(Opponent(state.range(1)));
    Form1->Lists().Replies().mostPopulousFree(QString());   // the population order, made once (BM_OpponentListsBuild)
    for (auto _ : state) {
        keepGameGoing(state);
        playOneMove();
    }
    Form1->Settings().setOpponent(Opponent::ListOrder);
    checkNoBoxes(state);
}

// The same with Россия alone: every opponent reckons with half the program's cities.
void BM_OpponentMoveRussia(benchmark::State& state)
{
    buildWorld(int(state.range(0)));
    Form1->Settings().setOpponent(Opponent(state.range(1)));
    Form1->Settings().setOnlyRussia(true);
    Form1->Session().start(600);   // the cities played with are fixed at Start
    Form1->Lists().Replies().mostPopulousFree(QString());
    world->nextPlayer = 0;
    world->movesSinceReset = 0;
    for (auto _ : state) {
        keepGameGoing(state);
        playOneMove();
    }
    Form1->Settings().setOnlyRussia(false);
    Form1->Settings().setOpponent(Opponent::ListOrder);
    Form1->Session().start(600);
    checkNoBoxes(state);
}

// Late in a long game: most cities on the letters the player leaves are used already, so the
// program's first free city lies far down each letter's list.
void BM_PlayerMoveLate(benchmark::State& state)
{
    buildWorld(int(state.range(0)));
    Form1->CB_Yes_777->setChecked(state.range(1) != 0);
    Form1->Settings().setOpponent(Opponent(state.range(2)));
    Form1->Lists().ResetUsedFlags();
    Form1->InitGameGrid();
    MemTable* cities = Form1->Lists().MemTableEh_T;
    QHash<QString, int> perLetter;
    for (int row = 0; row < cities->totalRecordCount(); ++row)
        ++perLetter[UpperCase(cities->valueAt(row, cities->fieldIndex(u"CITY")).toString().left(1))];
    for (const QChar letter : kPlayerEndings) {
        const QString key = UpperCase(QString(letter));
        const int used = perLetter.value(key) * 9 / 10;
        for (int i = 0; i < used && cities->locate(u"CITY", key, MemTable::CaseInsensitive | MemTable::PartialKey); ++i)
            Form1->Lists().MarkCurrentCityUsed();
    }
    world->nextPlayer = 0;
    world->movesSinceReset = -world->size;   // no reset: the used cities must stay used
    // The opponents' letters and the population order are made once, at the first reply or hint:
    // made here, so that the moves timed are those of a game under way.
    Form1->Lists().Replies().mostPopulousFree(QString());
    for (auto _ : state) {
        if (Form1->SG_Game->rowCount() >= 2 * kMovesPerGame + 2) {
            state.PauseTiming();
            Form1->InitGameGrid();
            state.ResumeTiming();
        }
        if (world->nextPlayer >= world->playerCities.size()) {
            state.SkipWithError("ran out of player cities");
            break;
        }
        playOneMove();
    }
    Form1->CB_Yes_777->setChecked(false);
    Form1->Settings().setOpponent(Opponent::ListOrder);
    world->movesSinceReset = 0;
    checkNoBoxes(state);
}

void BM_Start(benchmark::State& state)
{
    buildWorld(int(state.range(0)));
    for (auto _ : state)
        Form1->SB_startClick();
    world->nextPlayer = 0;
    world->movesSinceReset = 0;
    checkNoBoxes(state);
}

// Reading the free cities into the opponents' per-letter lists, as the load does once the
// populations are in (and closing the lists window does again); with "ranked", also the
// population order that the first reply of another opponent than the list order, or the first
// hint, makes once.
void BM_OpponentListsBuild(benchmark::State& state)
{
    buildWorld(int(state.range(0)));
    for (auto _ : state) {
        Form1->Lists().Replies().rebuild();
        if (state.range(1) != 0)
            Form1->Lists().Replies().mostPopulousFree(QString());
    }
    checkNoBoxes(state);
}

constexpr int kOpponents[] = {int(Opponent::ListOrder), int(Opponent::Expert), int(Opponent::Random),
                              int(Opponent::Cunning)};

void opponentsAt(benchmark::internal::Benchmark* b, int cities)
{
    for (const int opponent : kOpponents)
        b->Args({cities, opponent});
}

// Registered in this order so that each list is generated once.
// Opponents: 0 list order, 1 expert, 2 random, 3 cunning.
BENCHMARK(BM_PlayerMove)->ArgNames({"cities", "trust"})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpponentMove)->ArgNames({"cities", "opponent"})->Apply([](auto* b) { opponentsAt(b, 1000); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpponentMoveRussia)->ArgNames({"cities", "opponent"})->Apply([](auto* b) { opponentsAt(b, 1000); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpponentListsBuild)->ArgNames({"cities", "ranked"})->Args({1000, 0})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerMove)->ArgNames({"cities", "trust"})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpponentMove)->ArgNames({"cities", "opponent"})->Apply([](auto* b) { opponentsAt(b, 1000000); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpponentMoveRussia)->ArgNames({"cities", "opponent"})->Apply([](auto* b) { opponentsAt(b, 1000000); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerMoveLate)->ArgNames({"cities", "trust", "opponent"})->Args({1000000, 0, 0})->Args({1000000, 1, 0})
    ->Args({1000000, 0, 1})->Args({1000000, 0, 2})->Args({1000000, 0, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Start)->ArgNames({"cities"})->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpponentListsBuild)->ArgNames({"cities", "ranked"})->Args({1000000, 0})->Args({1000000, 1})
    ->Iterations(3)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Cities"_s);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world.reset();
    DestroyForms();
    return 0;
}
