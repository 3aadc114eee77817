#include "map/mapprojection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kA1 = 1.340264;
constexpr double kA2 = -0.081106;
constexpr double kA3 = 0.000893;
constexpr double kA4 = 0.003796;
const double kM = std::sqrt(3.0) / 2.0;

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Longitude relative to the central meridian, in (-180, 180].
double relativeLongitude(double longitude)
{
    double d = std::fmod(longitude - MapProjection::kCentralMeridian, 360.0);
    if (d > 180.0)
        d -= 360.0;
    else if (d <= -180.0)
        d += 360.0;
    return d;
}

QPointF equalEarth(double latitude, double relLongitude)
{
    const double phi = radians(std::clamp(latitude, -90.0, 90.0));
    const double lambda = radians(relLongitude);
    const double theta = std::asin(kM * std::sin(phi));
    const double t2 = theta * theta, t6 = t2 * t2 * t2;
    const double x = 2.0 * std::sqrt(3.0) * lambda * std::cos(theta)
                     / (3.0 * (9.0 * kA4 * t6 * t2 + 7.0 * kA3 * t6 + 3.0 * kA2 * t2 + kA1));
    const double y = theta * (kA1 + kA2 * t2 + t6 * (kA3 + kA4 * t2));
    return {x, -y};
}

}   // namespace

QPointF MapProjection::project(double latitude, double longitude)
{
    return equalEarth(latitude, relativeLongitude(longitude));
}

QRectF MapProjection::worldBounds()
{
    const QPointF east = equalEarth(0.0, 180.0);
    const QPointF north = equalEarth(90.0, 0.0);
    return QRectF(QPointF(-east.x(), north.y()), QPointF(east.x(), -north.y()));
}

QVector<QPointF> MapProjection::outline(int pointsPerSide)
{
    QVector<QPointF> ring;
    ring.reserve(2 * pointsPerSide + 3);
    for (int i = 0; i <= pointsPerSide; ++i)   // east edge, north to south
        ring.append(equalEarth(90.0 - 180.0 * i / pointsPerSide, 180.0));
    for (int i = 0; i <= pointsPerSide; ++i)   // west edge, south to north
        ring.append(equalEarth(-90.0 + 180.0 * i / pointsPerSide, -180.0));
    ring.append(ring.first());
    return ring;
}

QVector<QPointF> MapProjection::parallel(double latitude, int points)
{
    QVector<QPointF> line;
    for (int i = 0; i <= points; ++i)
        line.append(equalEarth(latitude, -180.0 + 360.0 * i / points));
    return line;
}

QVector<QPointF> MapProjection::meridian(double longitude, int points)
{
    QVector<QPointF> line;
    const double rel = relativeLongitude(longitude);
    for (int i = 0; i <= points; ++i)
        line.append(equalEarth(90.0 - 180.0 * i / points, rel));
    return line;
}

QVector<QVector<QPointF>> MapProjection::projectRing(const QVector<QPointF>& lonLat)
{
    // Longitudes made continuous along the ring: a step of more than half the world is a
    // crossing of the edge, undone by a turn of 360°.
    QVector<QPointF> continuous;   // x: longitude from the central meridian, y: latitude
    continuous.reserve(lonLat.size() + 2);
    double shift = 0.0;
    bool crosses = false;
    for (const QPointF& p : lonLat) {
        if (std::abs(p.y()) >= 89.999)
            continue;   // a ring's own way along a pole; the closing below draws it where it belongs
        const double rel = relativeLongitude(p.x());
        if (!continuous.isEmpty() && std::abs(rel + shift - continuous.last().x()) > 180.0) {
            shift += rel + shift > continuous.last().x() ? -360.0 : 360.0;
            crosses = true;
        }
        continuous.append(QPointF(rel + shift, p.y()));
    }
    if (continuous.size() > 1 && std::abs(continuous.last().x() - continuous.first().x()) > 180.0) {
        // The ring goes round a pole (Antarctica): it closes along that pole.
        double meanLatitude = 0.0;
        for (const QPointF& p : continuous)
            meanLatitude += p.y();
        const double pole = meanLatitude < 0 ? -90.0 : 90.0;
        continuous.append(QPointF(continuous.last().x(), pole));
        continuous.append(QPointF(continuous.first().x(), pole));
    }
    // A ring that crosses the edge shows past both edges: copies a turn west and east of it.
    QVector<QVector<QPointF>> rings;
    for (const double turn : crosses ? QVector<double>{-360.0, 0.0, 360.0} : QVector<double>{0.0}) {
        QVector<QPointF> ring;
        ring.reserve(continuous.size());
        for (const QPointF& p : continuous)
            ring.append(equalEarth(p.y(), p.x() + turn));
        rings.append(ring);
    }
    return rings;
}
