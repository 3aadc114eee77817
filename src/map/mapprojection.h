#pragma once
// The map's projection: Equal Earth (Šavrič, Patterson, Jenny 2018), an equal-area world map
// whose continents keep a familiar shape. The central meridian is 11° E, which puts the map's
// edge in the Bering Strait: Russia from Kaliningrad to Chukotka and the Americas both stay whole.
//
// Plane coordinates are those of the unit sphere, x growing eastwards and y southwards (the
// way screens count), so the whole world spans about ±2.71 across and ±1.32 down.

#include <QPointF>
#include <QRectF>
#include <QVector>

class MapProjection {
public:
    static constexpr double kCentralMeridian = 11.0;

    // Latitude and longitude in decimal degrees; longitudes outside ±180 wrap.
    static QPointF project(double latitude, double longitude);
    // The rectangle the whole world fills on the plane.
    static QRectF worldBounds();
    // The world's edge (the two meridians ±180° away from the centre) as a closed ring of points.
    static QVector<QPointF> outline(int pointsPerSide = 90);
    // The parallel at this latitude, or the meridian at this longitude, as a line of points.
    static QVector<QPointF> parallel(double latitude, int points = 90);
    static QVector<QPointF> meridian(double longitude, int points = 90);
    // A closed ring of longitude/latitude points (x, y in degrees) on the plane. A ring that
    // crosses the map's edge comes back twice, once reaching past each edge, for drawing clipped
    // to the world's outline; any other ring comes back once.
    static QVector<QVector<QPointF>> projectRing(const QVector<QPointF>& lonLat);
};
