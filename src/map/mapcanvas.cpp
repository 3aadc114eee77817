/*
 * Shows a projected world that can be panned and zoomed, and draws a growing chain of stops over
 * it. The view is a plane point at the widget's middle plus a zoom factor; toWidget and toPlane
 * derive the mapping from these and the widget's size, and both painting and hit testing go
 * through them. Setters and input handlers just change state and call update(). The next paint
 * compares that state with the cached images and rebuilds what no longer fits: first the dots
 * layer, then the route layer, which takes its size, place and scale from it.
 */
#include "map/mapcanvas.h"

#include "map/mapprojection.h"
#include "map/worldoutline.h"

#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function of the global
// namespace and would not link from inside another.
static void initMapResources()
{
    Q_INIT_RESOURCE(map);   // the outlines live in a static library
}

namespace {

const QColor kOutside(251, 251, 249);       // beyond the world's edge
const QColor kSea(226, 236, 245);
const QColor kLand(247, 245, 239);
const QColor kBorder(196, 192, 182);
const QColor kGraticule(205, 219, 232);
const QColor kEdge(150, 170, 190);
const QRgb kDot = qRgb(140, 150, 162);
constexpr double kZoomStep = 1.25;

// Plane points become pixels relative to origin. The unit follows the scale passed in: renderLayer
// gives widget pixels per plane unit, since its painter applies the device pixel ratio itself.
QPolygonF toPixels(const QVector<QPointF>& plane, QPointF origin, double scale)
{
    QPolygonF out;
    out.reserve(plane.size());
    for (const QPointF& p : plane)
        out.append((p - origin) * scale);
    return out;
}

// The side's colour halfway to white, for the legs between the points.
QColor lighter(const QColor& c)
{
    // For example (25, 100, 210) gives (140, 177, 232); the halves are rounded down and the result
    // stays opaque.
    return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
}

// The dot's width in widget pixels; renderLayer multiplies it by the device pixel ratio before
// drawing.
int dotSizeFor(double zoom)
{
    return zoom < 2.0 ? 2 : zoom < 6.0 ? 3 : zoom < 16.0 ? 4 : 5;
}

}   // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then doesn't clear the widget before a paint, so paintEvent must cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
    m_centre = MapProjection::worldBounds().center();
}

QColor MapCanvas::playerColor() { return QColor(25, 100, 210); }
QColor MapCanvas::programColor() { return QColor(214, 72, 36); }

void MapCanvas::setCities(std::vector<QPointF> points)
{
    // A city's number is its position in this list, and MapStop::city and the tooltip provider use
    // the same numbers, so a new list must keep to them.
    m_grid.build(points);
    // A null image is the signal for ensureLayer to draw the layer again at the next paint, even
    // if the view hasn't changed.
    m_layer = QImage();
    update();
}

QVector<QVector<QPointF>> MapCanvas::bundledOutlines()
{
    initMapResources();
    QFile file(QStringLiteral(":/map/outlines.txt"));
    // With no outlines renderLayer leaves out the land and borders; sea, graticule and dots are
    // still drawn.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<QVector<QPointF>> rings;
    // One ring of the file may give several on the plane, so the result can be longer than the
    // list of parsed rings.
    for (const GeoRing& ring : ParseOutlineRings(QString::fromUtf8(file.readAll())))
        rings += MapProjection::projectRing(ring);
    return rings;
}

void MapCanvas::setOutlines(const QVector<QVector<QPointF>>& rings)
{
    m_outlines = rings;
    m_layer = QImage();
    update();
}

void MapCanvas::appendStop(const MapStop& stop)
{
    // The stop that was last until now moves into the route layer, which leaves out the newest
    // one; that is why the layer has to be drawn again. The dots layer stays as it is.
    m_route.append(stop);
    m_routeDirty = true;
    update();
}

void MapCanvas::clearRoute()
{
    m_route.clear();
    m_routeDirty = true;
    update();
}

// --- the view

double MapCanvas::fitScale() const
{
    const QRectF world = MapProjection::worldBounds();
    // The tighter side decides, with 2% left as a margin. A widget of 800 by 400 allows about 148
    // pixels per unit across and 152 down, so the scale is about 145. The lower limit keeps the
    // scale above zero for a widget without size, as toPlane divides by it.
    return std::max(1e-6, std::min(width() / world.width(), height() / world.height()) * 0.98);
}

double MapCanvas::scale() const { return fitScale() * m_zoom; }

QPointF MapCanvas::toWidget(QPointF plane) const
{
    // The exact inverse of toPlane, apart from rounding; a change to one needs the same change in
    // the other.
    return (plane - m_centre) * scale() + QPointF(width() / 2.0, height() / 2.0);
}

QPointF MapCanvas::toPlane(QPointF widgetPos) const
{
    return (widgetPos - QPointF(width() / 2.0, height() / 2.0)) / scale() + m_centre;
}

// Keeps the middle of the view on the world's bounding rectangle. The view's edges may still lie
// beyond it, so background can show around the world at any zoom.
void MapCanvas::clampCentre()
{
    const QRectF world = MapProjection::worldBounds();
    m_centre.setX(std::clamp(m_centre.x(), world.left(), world.right()));
    m_centre.setY(std::clamp(m_centre.y(), world.top(), world.bottom()));
}

void MapCanvas::zoomAt(QPointF widgetPos, double factor)
{
    // At the limits the clamped zoom equals the old one and nothing is redrawn: 60 times 1.25 is
    // cut to 64, and a further step in returns early.
    const double zoom = std::clamp(m_zoom * factor, 1.0, kMaxZoom);
    if (zoom == m_zoom)
        return;
    // The plane point under the pointer stays under it.
    const QPointF anchor = toPlane(widgetPos);
    m_zoom = zoom;
    m_centre = anchor - (widgetPos - QPointF(width() / 2.0, height() / 2.0)) / scale();
    clampCentre();
    update();
}

void MapCanvas::panBy(QPointF pixels)
{
    // The picture moves by the given pixels, so the centre moves the opposite way: dragging right
    // shows what lies to the west.
    m_centre -= pixels / scale();
    clampCentre();
    update();
}

void MapCanvas::showWholeWorld()
{
    m_zoom = 1.0;
    m_centre = MapProjection::worldBounds().center();
    update();
}

int MapCanvas::cityAt(QPointF widgetPos) const
{
    const double pointRadius = 5.0;   // the route's points are drawn 4 pixels round, the last 6
    int onRoute = -1;
    // Squared pixels, so distances are compared without a square root. It shrinks to the best
    // match so far, and the <= below lets a later stop win a tie.
    double nearest = pointRadius * pointRadius;
    for (const MapStop& stop : m_route) {
        const QPointF d = toWidget(stop.at) - widgetPos;
        const double distance = QPointF::dotProduct(d, d);
        if (stop.city >= 0 && distance <= nearest) {   // of stops in one place, the later
            nearest = distance;
            onRoute = stop.city;
        }
    }
    // The grid works in plane units, so the pixel radius is divided by the scale: at 200 pixels
    // per unit, 6 pixels are 0.03 units.
    return onRoute >= 0 ? onRoute : m_grid.nearest(toPlane(widgetPos), kHoverPixels / scale());
}

// --- the cached layer

void MapCanvas::ensureLayer()
{
    // Comparing doubles for equality is enough here: an unchanged zoom and widget size give the
    // same value again, and any other value means the layer was drawn for a different scale.
    const double s = scale();
    const QRectF view(toPlane(QPointF(0, 0)), toPlane(QPointF(width(), height())));
    // Only the part of the view on the world has to be in the layer; paintEvent fills the rest
    // with the background colour.
    const QRectF needed = view.intersected(MapProjection::worldBounds());
    if (!m_layer.isNull() && m_layerScale == s && m_layer.devicePixelRatio() == devicePixelRatioF()
        && (needed.isEmpty() || m_layerPlane.contains(needed)))
        return;
    // Half a view more on every side, so that panning redraws the layer only now and then.
    const QRectF around = view.adjusted(-view.width() / 2, -view.height() / 2, view.width() / 2, view.height() / 2);
    renderLayer(around.intersected(MapProjection::worldBounds()));
}

// The image must have 32-bit pixels, as its lines are written directly as QRgb. Position and size
// count in the image's own pixels, whatever device pixel ratio it carries.
void MapCanvas::drawDots(QImage& image, const std::vector<QPointF>& points, QPointF origin, double scale,
                         int dotSize, QRgb color)
{
    // A small round stamp: each pixel's share of a disc a little wider than dotSize / 2.
    std::vector<int> cover(size_t(dotSize * dotSize));
    const double radius = dotSize / 2.0 + 0.15;
    for (int y = 0; y < dotSize; ++y) {
        for (int x = 0; x < dotSize; ++x) {
            const double d = std::hypot(x + 0.5 - dotSize / 2.0, y + 0.5 - dotSize / 2.0);
            // Coverage from 0 to 255, falling off over one pixel around the radius. For dotSize 4
            // the radius is 2.15: a corner pixel's centre is 2.12 from the middle and gets 135,
            // its neighbours along the edge get the full 255.
            cover[size_t(y * dotSize + x)] = int(std::lround(255 * std::clamp(radius + 0.5 - d, 0.0, 1.0)));
        }
    }
    const int w = image.width(), h = image.height();
    const double half = dotSize / 2.0;
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const int cr = qRed(color), cg = qGreen(color), cb = qBlue(color);
    for (const QPointF& p : points) {
        const double fx = (p.x() - origin.x()) * scale - half;
        const double fy = (p.y() - origin.y()) * scale - half;
        // Tested before rounding, so lround gets just small finite values; infinite coordinates
        // fail the test as well. Cities without a place are dropped here.
        if (!(fx > -dotSize && fy > -dotSize && fx < w && fy < h))   // also skips NaN
            continue;
        const int left = int(std::lround(fx)), top = int(std::lround(fy));
        // A dot partly outside the image is cut to it, while y - top and x - left still pick the
        // right cell of the stamp.
        for (int y = std::max(0, top); y < std::min(h, top + dotSize); ++y) {
            QRgb* line = bits + y * stride;
            const int* row = cover.data() + (y - top) * dotSize;
            for (int x = std::max(0, left); x < std::min(w, left + dotSize); ++x) {
                const int a = row[x - left];
                const QRgb under = line[x];
                // Moves each channel from the old colour towards the dot's by a / 255. qRgb sets
                // full alpha, which is why the image below has to be opaque.
                line[x] = qRgb(qRed(under) + (cr - qRed(under)) * a / 255, qGreen(under) + (cg - qGreen(under)) * a / 255,
                               qBlue(under) + (cb - qBlue(under)) * a / 255);
            }
        }
    }
}

void MapCanvas::renderLayer(const QRectF& planeRect)
{
    // The layer has the screen's own pixels (several to a widget pixel on a high-density screen);
    // painters count in widget pixels, the dots in the image's.
    const double s = scale(), ratio = devicePixelRatioF(), ds = s * ratio;
    // Whole pixels: the layer's corner sits on a pixel of the plane grid at this scale.
    const QPointF origin(std::floor(planeRect.left() * ds) / ds, std::floor(planeRect.top() * ds) / ds);
    // Rounded up with a pixel to spare, so the image covers all of planeRect; an empty rectangle
    // still gives a valid image of one pixel.
    const QSize pixels(std::max(1, int(std::ceil((planeRect.right() - origin.x()) * ds)) + 1),
                       std::max(1, int(std::ceil((planeRect.bottom() - origin.y()) * ds)) + 1));
    const QSizeF size = QSizeF(pixels) / ratio;
    m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(ratio);
    m_layer.fill(kOutside);
    {
        // This painter lives only within the block: its work on the image is finished before
        // drawDots writes to the pixels.
        QPainter painter(&m_layer);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath edge;
        edge.addPolygon(toPixels(MapProjection::outline(), origin, s));
        painter.fillPath(edge, kSea);
        painter.setPen(QPen(kGraticule, 1));
        for (int lat = -60; lat <= 60; lat += 30)
            painter.drawPolyline(toPixels(MapProjection::parallel(lat), origin, s));
        // Counted from the central meridian, from -150 to 150, so the lines lie symmetrically
        // about the middle; the ones at ±180 are the world's edge, drawn last.
        for (int lon = -180 + 30; lon < 180; lon += 30)
            painter.drawPolyline(toPixels(MapProjection::meridian(MapProjection::kCentralMeridian + lon), origin, s));
        if (!m_outlines.isEmpty()) {
            // Ring by ring, with no clip path: one path of all rings, or a clip, costs the raster
            // engine four to ten times as much. A one-pixel cosmetic pen is on its fast path too.
            QVector<QPolygonF> rings;
            rings.reserve(m_outlines.size());
            for (const QVector<QPointF>& ring : m_outlines)
                rings.append(toPixels(ring, origin, s));
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLand);
            for (const QPolygonF& ring : rings)
                painter.drawPolygon(ring);
            QPen border(m_zoom < 3.0 ? kBorder.lighter(108) : kBorder, 1);
            border.setCosmetic(true);
            painter.setPen(border);
            for (const QPolygonF& ring : rings)
                painter.drawPolyline(ring);
            // Rings that cross the edge reach past it: the world beyond the edge is painted over.
            QPainterPath beyond;
            // With the odd-even rule the area inside both the rectangle and the outline is left
            // out, so just the surroundings of the world are filled.
            beyond.setFillRule(Qt::OddEvenFill);
            beyond.addRect(QRectF(-2, -2, size.width() + 4, size.height() + 4));
            beyond.addPath(edge);
            painter.fillPath(beyond, kOutside);
        }
        painter.setPen(QPen(kEdge, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(edge);
    }
    drawDots(m_layer, m_grid.points(), origin, ds, int(std::lround(dotSizeFor(m_zoom) * ratio)), kDot);
    // What the image really covers, slightly more than was asked for. ensureLayer tests the view
    // against it and paintEvent places both images by its corner.
    m_layerPlane = QRectF(origin, size / s);
    m_layerScale = s;
    // The route layer was drawn for the old corner and scale and would no longer lie on the dots.
    m_routeDirty = true;
    ++m_layerRenders;
}

// --- painting

void MapCanvas::paintEvent(QPaintEvent*)
{
    // Has to come before the route's check: a new dots layer marks the route as dirty, and
    // renderRouteLayer reads the layer's size, corner and scale.
    ensureLayer();
    if (m_routeDirty)
        renderRouteLayer();
    QPainter painter(this);
    // The layer ends at the world's bounds, so it may leave part of the widget uncovered.
    painter.fillRect(rect(), kOutside);
    const QPointF corner = toWidget(m_layerPlane.topLeft());
    painter.drawImage(corner, m_layer);
    painter.drawImage(corner, m_routeLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    paintLastStop(painter);
    paintLegend(painter);
}

// The legs, the points and their numbers, but for the last move, at the dots layer's place and
// scale: drawn again only when the route or the layer changes, so panning only moves them.
void MapCanvas::renderRouteLayer()
{
    m_routeLayer = QImage(m_layer.size(), QImage::Format_ARGB32_Premultiplied);
    m_routeLayer.setDevicePixelRatio(m_layer.devicePixelRatio());
    m_routeLayer.fill(Qt::transparent);
    // Cleared before the early return, so an empty route keeps its transparent image and isn't
    // prepared again on each paint.
    m_routeDirty = false;
    if (m_route.isEmpty())
        return;
    QVector<QPointF> at;
    at.reserve(m_route.size());
    // Widget pixels from the layer's corner; the painter applies the device pixel ratio set on the
    // image.
    for (const MapStop& stop : m_route)
        at.append((stop.at - m_layerPlane.topLeft()) * m_layerScale);

    QPainter painter(&m_routeLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque, lighter colours and flat ends: semi-transparent or round-capped lines cost the
    // raster engine ten times as much, and the points cover the ends anyway.
    const QColor legColor[] = {lighter(programColor()), lighter(playerColor())};
    for (qsizetype i = 1; i < m_route.size(); ++i) {
        painter.setPen(QPen(legColor[m_route[i].byPlayer], 1.5, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(at[i - 1], at[i]);
    }
    painter.setPen(QPen(Qt::white, 1.2));
    for (qsizetype i = 0; i + 1 < m_route.size(); ++i) {
        painter.setBrush(m_route[i].byPlayer ? playerColor() : programColor());
        painter.drawEllipse(at[i], 4.0, 4.0);
    }

    // Numbers from the last move back, each only where it has room.
    QFont numberFont = font();
    numberFont.setPixelSize(10);
    painter.setFont(numberFont);
    const QFontMetrics numbers(numberFont);
    // Reserves the place of the last stop, which paintLastStop draws later: its ring reaches 9 +
    // 2.5 = 11.5 pixels from the centre, just inside this box.
    QRectF lastBox(at.last() - QPointF(12, 12), QSizeF(24, 24));
    QVector<QRectF> taken{lastBox};
    const QRectF bounds(QPointF(0, 0), m_routeLayer.deviceIndependentSize());
    // Newer moves choose their places first, so where stops crowd together it is the older numbers
    // that are dropped. With a single stop the loop starts at -1 and does nothing.
    for (qsizetype i = m_route.size() - 2; i >= 0; --i) {
        const QString text = QString::number(m_route[i].number);
        const QRectF size = QRectF(numbers.boundingRect(text)).adjusted(-2, 0, 2, 0);
        // Above right of the point, else moved aside to another corner of it.
        const auto place = [&](const QPointF& corner, int side) {
            QRectF box = size;
            switch (side) {
            // For a point at (100, 100) and a box of 16 by 12, this one spans 104 to 120 across
            // and 85 to 97 down.
            case 0: box.moveBottomLeft(corner + QPointF(4, -3)); break;
            case 1: box.moveBottomRight(corner + QPointF(-4, -3)); break;
            case 2: box.moveTopLeft(corner + QPointF(4, 3)); break;
            default: box.moveTopRight(corner + QPointF(-4, 3)); break;
            }
            return box;
        };
        QRectF box;
        bool found = false;
        for (int side = 0; side < 4 && !found; ++side) {
            box = place(at[i], side);
            found = bounds.contains(box)
                && std::none_of(taken.begin(), taken.end(), [&](const QRectF& r) { return r.intersects(box); });
        }
        // The number is left out, but the stop's point has already been drawn.
        if (!found)
            continue;
        taken.append(box);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 190));
        painter.drawRoundedRect(box, 2, 2);
        painter.setPen(m_route[i].byPlayer ? playerColor().darker(130) : programColor().darker(130));
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

// The last move on every paint: a ring around a larger point, and its number and name.
void MapCanvas::paintLastStop(QPainter& painter) const
{
    if (m_route.isEmpty())
        return;
    const MapStop& last = m_route.last();
    const QPointF at = toWidget(last.at);
    const QColor color = last.byPlayer ? playerColor() : programColor();
    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    const QString text = QString::number(last.number) + QStringLiteral(". ") + last.name;
    QRectF box = QRectF(QFontMetrics(nameFont).boundingRect(text)).adjusted(-5, -2, 5, 2);
    box.moveBottomLeft(at + QPointF(9, -7));
    // Both tests flip the label to the other side of the point. In a widget 800 wide, a label 100
    // wide at x = 760 would end at 869, so its right edge moves to 751.
    if (box.right() > width() - 2)
        box.moveRight(at.x() - 9);
    if (box.top() < 2)
        box.moveTop(at.y() + 7);

    if (m_route.size() > 1) {   // the last leg in full colour, over its lighter copy
        const MapStop& before = m_route[m_route.size() - 2];
        const QPointF from = toWidget(before.at);
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(from, at);
        // The full-colour leg has just been drawn over the previous stop's point, so that point is
        // drawn again on top.
        painter.setPen(QPen(Qt::white, 1.2));
        painter.setBrush(before.byPlayer ? playerColor() : programColor());
        painter.drawEllipse(from, 4.0, 4.0);
    }
    QColor halo = color;
    halo.setAlpha(90);
    painter.setPen(QPen(halo, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, 9.0, 9.0);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(color);
    painter.drawEllipse(at, 6.0, 6.0);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(box, 3, 3);
    painter.setFont(nameFont);
    painter.setPen(color.darker(140));
    painter.drawText(box, Qt::AlignCenter, text);
}

void MapCanvas::setSideNames(const QString& first, const QString& second)
{
    m_firstSide = first;
    m_secondSide = second;
    update();
}

// Placed in widget coordinates, so it stays in the corner while the map moves. With a line of 19
// pixels the box is 46 high and the two entries are centred at y = 21.5 and 40.5.
void MapCanvas::paintLegend(QPainter& painter) const
{
    QFont legendFont = font();
    legendFont.setPixelSize(12);
    painter.setFont(legendFont);
    const QFontMetrics metrics(legendFont);
    const QString& player = m_firstSide;
    const QString& program = m_secondSide;
    const int line = metrics.height() + 4;
    const QRectF box(8, 8, 26 + std::max(metrics.horizontalAdvance(player), metrics.horizontalAdvance(program)),
                     2 * line + 8);
    painter.setPen(QPen(QColor(180, 190, 200), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(box, 4, 4);
    const std::pair<QString, QColor> entries[] = {{player, playerColor()}, {program, programColor()}};
    for (int i = 0; i < 2; ++i) {
        const double y = box.top() + 4 + line * i + line / 2.0;
        painter.setPen(QPen(Qt::white, 1.2));
        painter.setBrush(entries[i].second);
        painter.drawEllipse(QPointF(box.left() + 11, y), 5.0, 5.0);
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(QRectF(box.left() + 21, y - line / 2.0, box.width() - 21, line), Qt::AlignVCenter,
                         entries[i].first);
    }
}

// --- events

bool MapCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int city = cityAt(help->pos());
        // The provider may be unset or return an empty text; either way any open tooltip is
        // hidden.
        const QString text = city >= 0 && m_toolTip ? m_toolTip(city) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Gone as soon as the pointer leaves the dot.
            const QPoint dot = toWidget(m_grid.point(city)).toPoint();
            QToolTip::showText(help->globalPos(), text, this,
                               QRect(dot - QPoint(kHoverPixels, kHoverPixels), QSize(2 * kHoverPixels, 2 * kHoverPixels)));
        }
        return true;
    }
    return QWidget::event(event);
}

// Centre and zoom outlast a resize. The scale follows from the new size, and ensureLayer finds out
// at the next paint whether the layer still fits.
void MapCanvas::resizeEvent(QResizeEvent*)
{
    clampCentre();
}

void MapCanvas::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    // A delta of 120 is one full step of 1.25; finer wheels and touchpads send parts of it, and 60
    // gives about 1.118. Two halves multiply to one whole step.
    if (steps != 0)
        zoomAt(event->position(), std::pow(kZoomStep, steps / 120.0));
    event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint now = event->position().toPoint();
    panBy(now - m_dragFrom);
    // The same rounded point is the start of the next move, so rounding doesn't add up during a
    // drag.
    m_dragFrom = now;
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        unsetCursor();
    }
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        showWholeWorld();
}

void MapCanvas::keyPressEvent(QKeyEvent* event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    const double step = std::min(width(), height()) / 6.0;
    switch (event->key()) {
    case Qt::Key_Home: showWholeWorld(); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomAt(middle, kZoomStep); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: zoomAt(middle, 1.0 / kZoomStep); break;
    // The arrows move the view, so the picture goes the other way: Left pushes it to the right by
    // a sixth of the widget's shorter side.
    case Qt::Key_Left: panBy(QPointF(step, 0)); break;
    case Qt::Key_Right: panBy(QPointF(-step, 0)); break;
    case Qt::Key_Up: panBy(QPointF(0, step)); break;
    case Qt::Key_Down: panBy(QPointF(0, -step)); break;
    // Returns before accept(), leaving other keys to QWidget's own handling.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
