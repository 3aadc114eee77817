// The map's geometry: where the projection puts places, and the grid that finds the city under
// the pointer.

#include "map/mapprojection.h"
#include "map/pointgrid.h"
#include "map/worldoutline.h"

#include <QTest>

#include <cmath>
#include <random>

namespace {

QPointF at(double latitude, double longitude) { return MapProjection::project(latitude, longitude); }

// The nearest point within radius by looking at every point: what the grid must agree with.
int nearestByWalk(const std::vector<QPointF>& points, QPointF p, double radius)
{
    int best = -1;
    double bestDistance = radius * radius;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF d = points[i] - p;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance < bestDistance || (distance == bestDistance && best < 0)) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

}   // namespace

class TestMapGeometry : public QObject {
    Q_OBJECT
private slots:
    void citiesLandInTheirQuarters_data();
    void citiesLandInTheirQuarters();
    void citiesKeepTheirOrder();
    void edgeRunsThroughTheBeringStrait();
    void parallelsAreStraightAndTheWorldFitsItsBounds();
    void equalAreasStayEqual();

    void outlineTextIsRead();
    void ringsAcrossTheEdgeShowOnBothSides();
    void ringRoundAPoleClosesAlongIt();

    void gridAgreesWithAWalkOfAllPoints_data();
    void gridAgreesWithAWalkOfAllPoints();
    void gridEdgeCases();
};

void TestMapGeometry::citiesLandInTheirQuarters_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("east");    // of the map's middle
    QTest::addColumn<bool>("north");
    QTest::newRow("Москва") << 55.7522 << 37.6156 << true << true;
    QTest::newRow("Сидней") << -33.8678 << 151.2073 << true << false;
    QTest::newRow("Буэнос-Айрес") << -34.6132 << -58.3772 << false << false;
    QTest::newRow("Анкоридж") << 61.2181 << -149.9003 << false << true;
}

void TestMapGeometry::citiesLandInTheirQuarters()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, east);
    QFETCH(bool, north);
    const QPointF p = at(latitude, longitude);
    const QRectF world = MapProjection::worldBounds();
    QVERIFY(world.contains(p));
    QCOMPARE(p.x() > world.center().x(), east);
    QCOMPARE(p.y() < world.center().y(), north);   // y grows southwards, as on a screen
}

void TestMapGeometry::citiesKeepTheirOrder()
{
    const QPointF moscow = at(55.7522, 37.6156), sydney = at(-33.8678, 151.2073);
    const QPointF buenosAires = at(-34.6132, -58.3772), anchorage = at(61.2181, -149.9003);
    // West to east: Anchorage, Buenos Aires, Moscow, Sydney.
    QVERIFY(anchorage.x() < buenosAires.x());
    QVERIFY(buenosAires.x() < moscow.x());
    QVERIFY(moscow.x() < sydney.x());
    // North to south: Anchorage, Moscow, Sydney, Buenos Aires (a little farther south).
    QVERIFY(anchorage.y() < moscow.y());
    QVERIFY(moscow.y() < sydney.y());
    QVERIFY(sydney.y() < buenosAires.y());
}

// Russia stays whole at the east edge, Alaska at the west edge; longitudes wrap.
void TestMapGeometry::edgeRunsThroughTheBeringStrait()
{
    const QRectF world = MapProjection::worldBounds();
    const QPointF kaliningrad = at(54.71, 20.51), anadyr = at(64.73, 177.51), uelen = at(66.16, -169.81);
    const QPointF nome = at(64.50, -165.41);
    QVERIFY(kaliningrad.x() > world.center().x());
    QVERIFY(anadyr.x() > kaliningrad.x());
    QVERIFY(uelen.x() > anadyr.x());
    QVERIFY(nome.x() < world.center().x());
    QVERIFY(world.contains(uelen) && world.contains(nome));
    QCOMPARE(at(64.5, 194.59), nome);
    QCOMPARE(at(64.5, -525.41), nome);
    // The exact edge is on the map, not beyond it.
    QVERIFY(world.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).contains(at(0, MapProjection::kCentralMeridian + 180)));
}

void TestMapGeometry::parallelsAreStraightAndTheWorldFitsItsBounds()
{
    const QRectF world = MapProjection::worldBounds();
    QCOMPARE(world.center(), QPointF(0, 0));
    QVERIFY(world.width() > 2 * world.height());   // Equal Earth is about 2.05 : 1
    QVERIFY(world.width() < 2.1 * world.height());
    for (double lat : {-75.0, -20.0, 0.0, 45.0, 89.0}) {
        const double y = at(lat, 0).y();
        for (double lon : {-170.0, -60.0, 100.0, 179.9})
            QCOMPARE(at(lat, lon).y(), y);
    }
    for (const QPointF& p : MapProjection::outline())
        QVERIFY(world.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p));
    QCOMPARE(at(95, 10), at(90, 10));   // clamped, never NaN
}

// A one-degree cell near the equator and one at 60° N cover the same area of the sphere times
// cos(latitude): the map keeps that ratio.
void TestMapGeometry::equalAreasStayEqual()
{
    auto cellArea = [](double lat) {
        const QPointF a = at(lat, 0), b = at(lat, 1), c = at(lat + 1, 0);
        return std::abs((b.x() - a.x()) * (c.y() - a.y()));
    };
    const double sphere = (std::sin(61 * M_PI / 180) - std::sin(60 * M_PI / 180))
                          / (std::sin(1 * M_PI / 180) - std::sin(0));
    QVERIFY(std::abs(cellArea(60) / cellArea(0) - sphere) < 0.01 * sphere);
}

void TestMapGeometry::outlineTextIsRead()
{
    const QVector<GeoRing> rings = ParseOutlineRings(
        u"; a comment\n"
        "10,50 11.5,50 11,51.25\r\n"
        "\n"
        "1,1 2,2\n"                                  // two points: no ring
        "  -170,60   -169,60 -169.5,61 -170,61  \n"   // runs of spaces, surrounding spaces
        "0,0 1,0 1,1 x,2 5,5\n"                      // a bad pair ends the ring there
        "0,0 1,0 0,1 181,0\n"                        // out of range, like a bad pair
        "0,0 1,0\n");
    QCOMPARE(rings.size(), 4);
    QCOMPARE(rings[0], (GeoRing{{10, 50}, {11.5, 50}, {11, 51.25}}));
    QCOMPARE(rings[1].size(), 4);
    QCOMPARE(rings[1].last(), QPointF(-170, 61));
    QCOMPARE(rings[2], (GeoRing{{0, 0}, {1, 0}, {1, 1}}));
    QCOMPARE(rings[3], (GeoRing{{0, 0}, {1, 0}, {0, 1}}));
    QVERIFY(ParseOutlineRings(u"").isEmpty());
}

// An island astride the map's edge (169° W) is drawn past both edges, each copy in one piece.
void TestMapGeometry::ringsAcrossTheEdgeShowOnBothSides()
{
    const double edge = MapProjection::kCentralMeridian - 180;   // -169
    const QVector<QPointF> island{{edge - 1, 63}, {edge + 1, 63}, {edge + 1, 64}, {edge - 1, 64}};
    const auto copies = MapProjection::projectRing(island);
    QCOMPARE(copies.size(), 3);
    // Inside the world's outline: no farther from the middle than the edge at that latitude.
    auto onTheMap = [](const QPointF& p) {
        const double latitude = std::abs(p.y() - MapProjection::project(63, 0).y()) < 1e-12 ? 63 : 64;
        return std::abs(p.x()) <= MapProjection::project(latitude, MapProjection::kCentralMeridian + 180).x() + 1e-12;
    };
    int inside = 0;
    for (const auto& ring : copies) {
        QCOMPARE(ring.size(), island.size());
        double left = 1e9, right = -1e9;
        for (const QPointF& p : ring) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            inside += onTheMap(p);
        }
        QVERIFY(right - left < 0.1);   // never stretched across the map
    }
    QCOMPARE(inside, 4);   // two corners at the east edge, two at the west
    // A ring away from the edge is one copy, where project() puts its points.
    const auto moscow = MapProjection::projectRing({{37, 55}, {38, 55}, {38, 56}});
    QCOMPARE(moscow.size(), 1);
    QCOMPARE(moscow[0][1], MapProjection::project(55, 38));
}

// Antarctica: its ring runs round the South Pole, with its own detour along the pole at ±180°.
void TestMapGeometry::ringRoundAPoleClosesAlongIt()
{
    GeoRing antarctica;
    for (int lon = -170; lon <= 180; lon += 10)
        antarctica.append(QPointF(lon, -70));
    antarctica += GeoRing{{180, -90}, {-180, -90}, {-180, -70}};
    const auto copies = MapProjection::projectRing(antarctica);
    QVERIFY(!copies.isEmpty());
    const double southPole = MapProjection::project(-90, 0).y();
    for (const auto& ring : copies) {
        int atPole = 0;
        for (qsizetype i = 0; i < ring.size(); ++i)
            atPole += std::abs(ring[i].y() - southPole) < 1e-12;
        QCOMPARE(atPole, 2);   // one side along the pole, no spike up and down the edge
    }
    // Together the copies span the whole width at 70° S.
    double left = 1e9, right = -1e9;
    for (const auto& ring : copies)
        for (const QPointF& p : ring) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
        }
    QVERIFY(left <= MapProjection::project(-70, MapProjection::kCentralMeridian - 179.9).x());
    QVERIFY(right >= MapProjection::project(-70, MapProjection::kCentralMeridian + 179.9).x());
}

void TestMapGeometry::gridAgreesWithAWalkOfAllPoints_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("clustered");
    QTest::addColumn<double>("radius");
    QTest::newRow("one point") << 1 << false << 0.3;
    QTest::newRow("sparse, wide radius") << 50 << false << 1.0;
    QTest::newRow("dense, small radius") << 20000 << false << 0.01;
    QTest::newRow("clustered") << 20000 << true << 0.02;
}

void TestMapGeometry::gridAgreesWithAWalkOfAllPoints()
{
    QFETCH(int, count);
    QFETCH(bool, clustered);
    QFETCH(double, radius);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> x(-2.7, 2.7), y(-1.3, 1.3);
    std::normal_distribution<double> near(0.0, 0.05);
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.push_back(clustered && i % 2 ? QPointF(0.5 + near(rng), -0.8 + near(rng)) : QPointF(x(rng), y(rng)));
    PointGrid grid;
    grid.build(points);
    QCOMPARE(grid.size(), count);
    int found = 0;
    for (int q = 0; q < 3000; ++q) {
        const QPointF p = q % 3 == 0 ? points[size_t(q) % points.size()] + QPointF(near(rng), near(rng)) * 0.1
                                     : QPointF(x(rng) * 1.1, y(rng) * 1.1);
        const int expected = nearestByWalk(points, p, radius);
        QCOMPARE(grid.nearest(p, radius), expected);
        found += expected >= 0;
    }
    QVERIFY(found > 0);   // the queries did hit points, not only empty space
}

void TestMapGeometry::gridEdgeCases()
{
    PointGrid grid;
    QCOMPARE(grid.nearest(QPointF(0, 0), 10), -1);   // nothing built

    const double nan = std::nan("");
    grid.build({QPointF(nan, nan), QPointF(1, 1), QPointF(nan, 0), QPointF(1, 1), QPointF(3, 1)});
    QCOMPARE(grid.nearest(QPointF(1, 1), 0), 1);          // exact hit with no slack; of twins the first
    QCOMPARE(grid.nearest(QPointF(1.2, 1), 0.1), -1);     // just beyond the radius
    QCOMPARE(grid.nearest(QPointF(2.1, 1), 1.0), 4);
    QCOMPARE(grid.nearest(QPointF(100, 100), 5), -1);     // far outside every point
    QCOMPARE(grid.nearest(QPointF(nan, 1), 5), -1);
    QCOMPARE(grid.nearest(QPointF(1, 1), -1), -1);

    grid.build({QPointF(nan, nan)});                      // no city with a place
    QCOMPARE(grid.nearest(QPointF(0, 0), 100), -1);
    grid.build(std::vector<QPointF>(1000, QPointF(0.5, 0.5)));   // all in one spot
    QCOMPARE(grid.nearest(QPointF(0.5, 0.5), 0.01), 0);
}

QTEST_APPLESS_MAIN(TestMapGeometry)
#include "tst_mapgeometry.moc"
