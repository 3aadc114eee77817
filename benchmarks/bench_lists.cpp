// The list files at 1 000, 100 000 and 1 000 000 cities: the bare decode of the file's bytes (the
// floor), LoadCities, SaveCities, a name lookup as the player's move makes it (as the same city) in
// the city index and in the filtered city table, and the resident memory the loaded cities take.
//
// The resident size is measured in a fresh copy of this program (--resident-child), so that memory
// freed by earlier cases and the file generator cannot hide what the load takes.

#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/cityname.h"
#include "core/memtable.h"
#include "core/textfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

using Opt = MemTable::LocateOption;
using Opts = MemTable::LocateOptions;

constexpr int kLookupKeys = 1024;   // names looked up in turn, the same number at every size

std::unique_ptr<QTemporaryDir> workDir;

// A generated list: its folder (holding Cities.txt) and some of its names in other letter case.
struct GeneratedList {
    QString folder;
    QStringList keys;
};

// Plausible Russian place names from syllables, unique as city names (SameCityName).
class NameMaker {
public:
    explicit NameMaker(quint32 seed) : m_random(seed) {}

    QString next()
    {
        for (;;) {
            QString name = word();
            if (pick(10) == 0)
                name += u'-' + word();
            else if (pick(12) == 0)
                name = pickFrom(m_adjectives) + u' ' + name;
            const QString key = FoldCityName(name);   // as the loader tells names apart
            if (!m_taken.contains(key)) {
                m_taken.insert(key);
                return name;
            }
        }
    }

    QString note()
    {
        if (pick(5) < 2)
            return {};
        QString n = pickFrom(m_notes);
        if (pick(3) == 0)
            n += u' ' + word();
        return n;
    }

    int code() { return m_codes[pick(int(std::size(m_codes)))]; }
    int pick(int n) { return int(m_random.bounded(quint32(n))); }

private:
    QString word()
    {
        QString w;
        const int syllables = 1 + pick(3);
        for (int i = 0; i < syllables; ++i) {
            w += pickFrom(m_consonants);
            w += pickFrom(m_vowels);
            if (pick(4) == 0)
                w += pickFrom(m_finals);
        }
        w += pickFrom(m_endings);
        w[0] = w[0].toUpper();
        return w;
    }

    QString pickFrom(const QStringList& list) { return list[pick(int(list.size()))]; }

    QRandomGenerator m_random;
    QSet<QString> m_taken;
    const QStringList m_consonants = QStringLiteral("б в г д ж з к л м н п р с т ф х ц ч ш щ бр вл гр др кр пр ст тр").split(u' ');
    const QStringList m_vowels = QStringLiteral("а е и о у ы я ю ё э а о").split(u' ');
    const QStringList m_finals = QStringLiteral("н р л в с й к м").split(u' ');
    const QStringList m_endings =
        QStringLiteral("ск ск ово ево ино ын ов ев град город поль бург ка цы ань ец ичи ань ье ск").split(u' ');
    const QStringList m_adjectives = QStringLiteral("Новый Старый Верхний Нижний Малый Большой Красный").split(u' ');
    const QStringList m_notes = QStringLiteral(
        "районный центр|областной центр|посёлок городского типа|станица|село|курорт|порт на реке|бывший "
        "уездный город|город-спутник|закрытый город").split(u'|');
    const int m_codes[12] = {643, 112, 804, 398, 860, 417, 762, 51, 268, 31, 498, 0};
};

// The list of `cities` cities, written once in Windows-1251 as the program writes it.
const GeneratedList& generatedList(int cities)
{
    static std::map<int, GeneratedList> lists;
    auto it = lists.find(cities);
    if (it != lists.end())
        return it->second;
    GeneratedList list;
    list.folder = workDir->filePath(QString::number(cities)) + u'/';
    QDir().mkpath(list.folder);
    NameMaker maker{quint32(cities)};
    QStringList lines;
    lines.reserve(cities);
    for (int i = 0; i < cities; ++i)
        lines << QString::number(maker.code()) + u'|' + maker.next() + u'|' + maker.note();
    QString error;
    const QString path = list.folder + QStringLiteral("Cities.txt");
    if (!WriteTextLines(path, lines, &error))
        qFatal("%s", qPrintable(error));
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || written.read(3) == "\xEF\xBB\xBF")
        qFatal("the generated list is not in Windows-1251");
    // Names from all over the list, in letter case the file does not use.
    for (int i = 0; i < kLookupKeys; ++i) {
        const QString name = lines[maker.pick(cities)].section(u'|', 1, 1);
        list.keys << (i % 2 ? name.toUpper() : name.toLower());
    }
    return lists.emplace(cities, std::move(list)).first->second;
}

// A CityLists with its tables open, as after the first clock tick.
std::unique_ptr<CityLists> openForm()
{
    auto form = std::make_unique<CityLists>();
    form->MemTableEh_C->open();
    form->MemTableEh_T0->open();
    form->MemTableEh_T->open();
    return form;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_DecodeOnly(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    const QByteArray bytes = fileBytes(list.folder + QStringLiteral("Cities.txt"));
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList split = SplitLines(DecodeText(bytes));
        lines = split.size();
        benchmark::DoNotOptimize(lines);
    }
    if (lines != state.range(0))
        state.SkipWithError("the decoded file does not have one line per city");
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadCities(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    auto form = openForm();
    ProgramDir = list.folder;
    int cities = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(form->LoadCities());
        cities = form->MemTableEh_T->totalRecordCount();
    }
    if (cities != state.range(0))
        state.SkipWithError(qPrintable(QStringLiteral("loaded %1 cities: %2").arg(cities).arg(form->lastError())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveCities(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    auto form = openForm();
    ProgramDir = list.folder;
    form->LoadCities();
    form->ResetUsedFlags();
    // Written beside, so that the source list stays in its generated order.
    ProgramDir = workDir->filePath(QStringLiteral("saved-%1/").arg(state.range(0)));
    QDir().mkpath(ProgramDir);
    int lines = 0;
    for (auto _ : state)
        lines = form->SaveCities();
    if (lines != state.range(0))
        state.SkipWithError(qPrintable(QStringLiteral("saved %1 lines: %2").arg(lines).arg(form->lastError())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One locate per iteration, taking the lookup names in turn.
void locateNames(benchmark::State& state, MemTable& table, const QStringList& keys, Opts options)
{
    qsizetype next = 0;
    qint64 found = 0;
    for (auto _ : state) {
        found += table.locate(u"CITY", keys[next], options) ? 1 : 0;
        next = (next + 1) % keys.size();
    }
    if (found == 0)
        state.SkipWithError("no name was found");
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
}

void BM_LocateInCityIndex(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    auto form = openForm();
    ProgramDir = list.folder;
    form->LoadCities();
    locateNames(state, *form->MemTableEh_T0, list.keys, Opt::FoldedName);   // as the player's move
}

// The filtered city table in play: every tenth city already named.
std::unique_ptr<CityLists> formInPlay(const GeneratedList& list)
{
    auto form = openForm();
    ProgramDir = list.folder;
    form->LoadCities();
    form->ResetUsedFlags();
    MemTable& t = *form->MemTableEh_T;
    t.setFiltered(false);
    int row = 0;
    for (t.first(); !t.eof(); t.next())
        if (row++ % 10 == 0)
            form->MarkCurrentCityUsed();
    t.setFiltered(true);
    return form;
}

void BM_LocateInFilteredCities(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    auto form = formInPlay(list);
    locateNames(state, *form->MemTableEh_T, list.keys, Opt::FoldedName);
}

// The lists window's search: the first free city beginning with the first three letters.
void BM_LocatePrefixInFilteredCities(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    auto form = formInPlay(list);
    QStringList prefixes;
    for (const QString& key : list.keys)
        prefixes << key.left(3);
    locateNames(state, *form->MemTableEh_T, prefixes, Opts(Opt::CaseInsensitive) | Opt::PartialKey);
}

// ---------------------------------------------------------------- resident memory

qint64 statusKiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Bytes the allocator has handed out and not had back.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// In the fresh copy: resident, peak and heap size with empty tables, then after loading the list.
int residentChild(const QString& folder)
{
    auto form = openForm();
    ProgramDir = folder + QStringLiteral("absent/");
    form->LoadCities();   // no file: the empty program
    const qint64 before = statusKiB("VmRSS") * 1024;
    const qint64 heapBefore = heapInUse();
    ProgramDir = folder;
    const int lines = form->LoadCities();
    const qint64 after = statusKiB("VmRSS") * 1024;
    const qint64 peak = statusKiB("VmHWM") * 1024;
    const qint64 heapAfter = heapInUse();
    std::printf("%d %lld %lld %lld %lld\n", lines, static_cast<long long>(before), static_cast<long long>(after),
                static_cast<long long>(peak), static_cast<long long>(heapAfter - heapBefore));
    return form->MemTableEh_T->totalRecordCount() == lines ? 0 : 1;
}

void BM_ResidentMemory(benchmark::State& state)
{
    const GeneratedList& list = generatedList(int(state.range(0)));
    qint64 before = 0, after = 0, peak = 0, heap = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident-child"), list.folder});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the measuring copy failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 5 || figures[0].toLongLong() != state.range(0)) {
            state.SkipWithError("the measuring copy loaded another list");
            return;
        }
        before = figures[1].toLongLong();
        after = figures[2].toLongLong();
        peak = figures[3].toLongLong();
        heap = figures[4].toLongLong();
    }
    const double cities = double(state.range(0));
    state.counters["bytes/city"] = benchmark::Counter(double(after - before) / cities);
    state.counters["peak bytes/city"] = benchmark::Counter(double(peak - before) / cities);
    state.counters["heap bytes/city"] = benchmark::Counter(double(heap) / cities);
    state.counters["empty MiB"] = benchmark::Counter(double(before) / (1024.0 * 1024.0));
}

double minimum(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// With --benchmark_repetitions, the least disturbed run too: the machine may be shared.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
}

void lookupSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kNanosecond)->ComputeStatistics("min", minimum);
}

}  // namespace

BENCHMARK(BM_DecodeOnly)->Apply(sizes);
BENCHMARK(BM_LoadCities)->Apply(sizes);
BENCHMARK(BM_SaveCities)->Apply(sizes);
BENCHMARK(BM_LocateInCityIndex)->Apply(lookupSizes);
BENCHMARK(BM_LocateInFilteredCities)->Apply(lookupSizes);
BENCHMARK(BM_LocatePrefixInFilteredCities)->Apply(lookupSizes);
BENCHMARK(BM_ResidentMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--resident-child") == 0)
        return residentChild(QString::fromLocal8Bit(argv[2]));
    workDir = std::make_unique<QTemporaryDir>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    workDir.reset();
    return 0;
}
