#pragma once
// Country outlines for the map: rings of longitude/latitude points, as tools/make-outlines.R
// writes them ("lon,lat lon,lat ..." a ring a line, ';' comments).

#include <QPointF>
#include <QStringView>
#include <QVector>

using GeoRing = QVector<QPointF>;   // x: longitude, y: latitude, degrees

// The rings of the text; a pair that does not read as two numbers in range ends its ring there,
// and a ring of fewer than three points is dropped.
QVector<GeoRing> ParseOutlineRings(QStringView text);
