// The map: a repaint while panning (the cached dots image moved, the route and legend drawn on
// top), a repaint that must redraw the dots (a new zoom level), the dots layer and the hover
// probe with 1 000 000 cities. The world is the bundled data/CityFacts.txt when there is one,
// else about 11 000 generated cities.

#include "core/cityfacts.h"
#include "map/mapcanvas.h"
#include "map/mapprojection.h"
#include "map/pointgrid.h"
#include "core/textfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kView(1000, 560);

// Places spread evenly over the sphere's area, between 56° S and 72° N like the world's cities.
std::vector<QPointF> syntheticCities(int count)
{
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> sine(std::sin(-56 * M_PI / 180), std::sin(72 * M_PI / 180));
    std::uniform_real_distribution<double> longitude(-180, 180);
    std::vector<QPointF> points;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        points.push_back(MapProjection::project(std::asin(sine(rng)) * 180 / M_PI, longitude(rng)));
    return points;
}

QString bundledFactsPath()
{
    return QStringLiteral(CITIES_DATA "/CityFacts.txt");
}

const std::vector<QPointF>& bundledOrSyntheticCities()
{
    static const std::vector<QPointF> points = [] {
        std::vector<QPointF> out;
        QStringList lines;
        QString error;
        if (QFileInfo::exists(bundledFactsPath()) && ReadTextLines(bundledFactsPath(), &lines, &error)) {
            CityFact fact;
            for (const QString& line : lines) {
                if (ParseFactLine(line, &fact) && fact.hasCoordinates())
                    out.push_back(MapProjection::project(fact.latitude, fact.longitude));
            }
        }
        return out.empty() ? syntheticCities(11000) : out;
    }();
    return points;
}

const std::vector<QPointF>& millionCities()
{
    static const std::vector<QPointF> points = syntheticCities(1000000);
    return points;
}

// A canvas of the view's size with the world, its outlines and a game's route of that many moves.
std::unique_ptr<MapCanvas> makeCanvas(const std::vector<QPointF>& cities, int moves = 150)
{
    auto canvas = std::make_unique<MapCanvas>();
    canvas->resize(kView);
    canvas->setCities(cities);
    static const auto outlines = MapCanvas::bundledOutlines();
    canvas->setOutlines(outlines);
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, cities.size() - 1);
    for (int i = 1; i <= moves; ++i)
        canvas->appendStop({cities[pick(rng)], u"Город %1"_s.arg(i), i, i % 2 == 1, -1, QString()});
    return canvas;
}

void paint(MapCanvas& canvas, QImage& target)
{
    canvas.render(&target);
}

// Panning by a few pixels a frame, as a drag does: the cached dots only move.
void BM_PaintWhilePanning(benchmark::State& state)
{
    const auto& cities = state.range(0) == 0 ? bundledOrSyntheticCities() : millionCities();
    auto canvas = makeCanvas(cities, int(state.range(2)));
    canvas->zoomAt(QPointF(620, 180), double(state.range(1)));
    QImage target(kView, QImage::Format_ARGB32_Premultiplied);
    paint(*canvas, target);
    const int rendersBefore = canvas->layerRenders();
    int frame = 0;
    for (auto _ : state) {
        canvas->panBy(QPointF(frame % 40 < 20 ? 3 : -3, frame % 16 < 8 ? 1 : -1));
        ++frame;
        paint(*canvas, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["cities"] = double(canvas->cityCount());
    state.counters["layer_redraws"] = double(canvas->layerRenders() - rendersBefore);
    state.SetLabel(state.range(0) == 0 && QFileInfo::exists(bundledFactsPath()) ? "bundled CityFacts.txt" : "generated");
}

// A frame after a zoom step: the dots are drawn again for the new scale.
void BM_PaintNewZoomLevel(benchmark::State& state)
{
    const auto& cities = state.range(0) == 0 ? bundledOrSyntheticCities() : millionCities();
    auto canvas = makeCanvas(cities);
    QImage target(kView, QImage::Format_ARGB32_Premultiplied);
    bool in = true;
    for (auto _ : state) {
        canvas->zoomAt(QPointF(620, 180), in ? 1.25 : 0.8);
        in = !in;
        paint(*canvas, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["cities"] = double(canvas->cityCount());
}

// A frame after a move: the route is drawn again (the 151st to 250th move of a game).
void BM_PaintAfterMove(benchmark::State& state)
{
    const auto& cities = bundledOrSyntheticCities();
    auto canvas = makeCanvas(cities);
    QImage target(kView, QImage::Format_ARGB32_Premultiplied);
    paint(*canvas, target);
    int number = 150;
    for (auto _ : state) {
        state.PauseTiming();
        if (number == 250) {   // keep the route's length in one range
            canvas = makeCanvas(cities);
            paint(*canvas, target);
            number = 150;
        }
        state.ResumeTiming();
        ++number;
        canvas->appendStop({cities[size_t(number * 37) % cities.size()], u"Город"_s, number, number % 2 == 1, -1, QString()});
        paint(*canvas, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The dots alone into an image of twice the view's size each way (the cache's largest).
void BM_DotsLayer(benchmark::State& state)
{
    const auto& cities = state.range(0) == 0 ? bundledOrSyntheticCities() : millionCities();
    QImage layer(kView * 2, QImage::Format_ARGB32_Premultiplied);
    const QRectF world = MapProjection::worldBounds();
    const double scale = std::min(layer.width() / world.width(), layer.height() / world.height());
    for (auto _ : state) {
        MapCanvas::drawDots(layer, cities, world.topLeft(), scale, 2, qRgb(140, 150, 162));
        benchmark::DoNotOptimize(layer.constBits());
    }
    state.counters["cities"] = double(cities.size());
}

void BM_GridBuild(benchmark::State& state)
{
    const auto& cities = millionCities();
    for (auto _ : state) {
        PointGrid grid;
        grid.build(cities);
        benchmark::DoNotOptimize(grid.size());
    }
}

// The hover look-up: six pixels around the pointer at the whole-world view.
void BM_HoverProbe(benchmark::State& state)
{
    const auto& cities = state.range(0) == 0 ? bundledOrSyntheticCities() : millionCities();
    PointGrid grid;
    grid.build(cities);
    const QRectF world = MapProjection::worldBounds();
    const double radius = 6.0 / (kView.width() / world.width());
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(world.left(), world.right()), y(world.top(), world.bottom());
    int found = 0;
    for (auto _ : state)
        found += grid.nearest(QPointF(x(rng), y(rng)), radius) >= 0;
    state.counters["cities"] = double(cities.size());
    state.counters["hit_rate"] = double(found) / double(state.iterations());
}

BENCHMARK(BM_PaintWhilePanning)->ArgNames({"million", "zoom", "moves"})
    ->Args({0, 1, 0})->Args({0, 1, 150})->Args({0, 4, 150})->Args({1, 1, 150})->Args({1, 4, 150})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintNewZoomLevel)->ArgNames({"million"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAfterMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotsLayer)->ArgNames({"million"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverProbe)->ArgNames({"million"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
