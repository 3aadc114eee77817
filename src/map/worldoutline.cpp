/*
 * Turns the outline text into rings line by line, keeping the points read before a bad pair if
 * they still make a ring.
 */
#include "map/worldoutline.h"

#include <cmath>

QVector<GeoRing> ParseOutlineRings(QStringView text)
{
    QVector<GeoRing> rings;
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        GeoRing ring;
        for (QStringView pair : line.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype comma = pair.indexOf(u',');
            bool lonOk = false, latOk = false;
            const double lon = comma > 0 ? pair.left(comma).toDouble(&lonOk) : 0.0;
            const double lat = comma > 0 ? pair.mid(comma + 1).toDouble(&latOk) : 0.0;
            // Written as a negated <= so that NaN, which fails every comparison, is refused too. A
            // missing or leading comma leaves both flags false.
            if (!lonOk || !latOk || !(std::abs(lon) <= 180.0) || !(std::abs(lat) <= 90.0))
                break;
            ring.append(QPointF(lon, lat));
        }
        if (ring.size() >= 3)
            rings.append(ring);
    }
    return rings;
}
