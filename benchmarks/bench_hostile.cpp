// Load time of hostile list files at two sizes each: linear growth means the time doubles with the
// size (the "BigO" line of each family reports the fit). The inputs match tst_hostile_lists.

#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/memtable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Generates malformed or outsized list files in memory, writes each to a temporary folder and
// times the city or country loader on it. Every benchmark goes through loadList, which points the
// global ProgramDir at that folder and calls the one CityLists that main creates and lends out
// through form. Main must therefore open the tables before the benchmarks run.
constexpr qsizetype kMiB = 1024 * 1024;

CityLists* form = nullptr;

// Repeats `unit` until the text reaches `bytes`, in Windows-1251.
QByteArray repeatTo(qsizetype bytes, const std::function<QString(int)>& unit)
{
    QString text;
    // The size is counted in characters, which works because Windows-1251 stores each as one byte.
    // The last unit is added whole, so the result may exceed the request by up to one unit less a
    // byte.
    for (int i = 1; text.size() < bytes; ++i)
        text += unit(i);
    return QStringEncoder("windows-1251").encode(text);
}

QByteArray bigList(qsizetype bytes)
{
    return repeatTo(bytes, [](int i) { return QStringLiteral("%1|Населённый пункт %1|заметка %1\r\n").arg(i); });
}

QByteArray longLine(qsizetype bytes)
{
    // One line with no break inside: 5 MiB of letters gives 5,242,880 + 9 bytes.
    return QByteArray("1|") + QByteArray(bytes, '\xC6') + "|note\r\n";
}

QByteArray commentLines(qsizetype bytes)
{
    return repeatTo(bytes, [](int) { return QStringLiteral("; комментарий\r\n"); }) + "7|x\r\n";
}

QByteArray nuls(qsizetype bytes)
{
    return "7|x\r\n" + QByteArray(bytes, '\0');
}

QByteArray invalidUtf8(qsizetype bytes)
{
    QByteArray b("\xEF\xBB\xBF");
    // FF cannot occur in UTF-8, C0 AF is an overlong form and ED A0 80 encodes a surrogate, while
    // the mark at the start declares the file UTF-8. Each line adds 11 bytes.
    while (b.size() < bytes)
        b += "7|\xFF\xC0\xAF\xED\xA0\x80z\r\n";
    return b;
}

// Loads `list` as `file` (megabytes from the benchmark's argument) once per iteration.
void loadList(benchmark::State& state, QByteArray (*make)(qsizetype), bool countries)
{
    QTemporaryDir dir;
    ProgramDir = dir.path() + u'/';
    // The input is built and written before the timed loop, so only loading is measured.
    const QByteArray bytes = make(state.range(0) * kMiB);
    QFile file(ProgramDir + (countries ? QStringLiteral("Countries.txt") : QStringLiteral("Cities.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the list file");
        return;
    }
    // Closing flushes QFile's buffer; otherwise the loader could miss the end of the list.
    file.close();
    for (auto _ : state) {
        const int lines = countries ? form->LoadCountries() : form->LoadCities();
        benchmark::DoNotOptimize(lines);
        if (!form->lastError().isEmpty())
            state.SkipWithError(qPrintable(form->lastError()));
    }
    // The fit uses the real byte count, since a generator may overshoot the requested megabytes.
    state.SetComplexityN(bytes.size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_CitiesBigList(benchmark::State& state) { loadList(state, bigList, false); }
void BM_CountriesBigList(benchmark::State& state) { loadList(state, bigList, true); }
void BM_CitiesLongLine(benchmark::State& state) { loadList(state, longLine, false); }
void BM_CitiesCommentLines(benchmark::State& state) { loadList(state, commentLines, false); }
void BM_CitiesNuls(benchmark::State& state) { loadList(state, nuls, false); }
void BM_CitiesInvalidUtf8(benchmark::State& state) { loadList(state, invalidUtf8, false); }

} // namespace

BENCHMARK(BM_CitiesBigList)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CountriesBigList)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CitiesLongLine)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CitiesCommentLines)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CitiesNuls)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CitiesInvalidUtf8)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared after app, so the lists are destroyed while the application still exists.
    auto owner = std::make_unique<CityLists>();
    form = owner.get();
    form->MemTableEh_C->open();
    form->MemTableEh_T0->open();
    form->MemTableEh_T->open();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
