#pragma once
// The map's drawing surface: the world's cities as muted dots, the game's route over them and a
// legend. The dots are drawn once per zoom level into a cached image a little larger than the
// view, and the route into a second one of the same extent after each move, so panning only
// moves the two images; the last move and the legend are drawn on every paint.
// Wheel and +/− zoom, dragging and the arrow keys pan, double-click and Home show the whole world.

#include "map/pointgrid.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <vector>

// One named city of the game that has a place on the map.
struct MapStop {
    QPointF at;            // plane coordinates (MapProjection)
    QString name;
    int number = 0;        // the move's number in the log
    bool byPlayer = false; // in the first side's colour, else the second's
    int city = -1;         // the city's number among setCities' points, -1 for none
    QString side;          // who named it, for the tooltip
};

class MapCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxZoom = 64.0;
    static constexpr int kHoverPixels = 6;   // how near the pointer a dot must be to be found

    explicit MapCanvas(QWidget* parent = nullptr);

    // The cities in plane coordinates; a point that is not finite is a city without a place.
    void setCities(std::vector<QPointF> points);
    int cityCount() const { return m_grid.size(); }

    // Country outlines as rings in plane coordinates (they may reach past the world's edge).
    void setOutlines(const QVector<QVector<QPointF>>& rings);
    int outlineCount() const { return int(m_outlines.size()); }
    // The outlines bundled with the program (Natural Earth), on the plane.
    static QVector<QVector<QPointF>> bundledOutlines();

    void appendStop(const MapStop& stop);
    void clearRoute();
    // The legend's names of the two sides (the first side's stops have byPlayer set).
    void setSideNames(const QString& first, const QString& second);
    const QVector<MapStop>& route() const { return m_route; }

    // The city under this widget point, -1 for none: a point of the route drawn there (those
    // cover the dots under them), else the nearest dot within kHoverPixels.
    int cityAt(QPointF widgetPos) const;
    // Text for a city's tooltip, given by the window that knows the tables.
    void setToolTipProvider(std::function<QString(int city)> provider) { m_toolTip = std::move(provider); }

    // --- the view: zoom 1 shows the whole world
    double zoom() const { return m_zoom; }
    QPointF centre() const { return m_centre; }
    double scale() const;                       // pixels per plane unit
    QPointF toWidget(QPointF plane) const;
    QPointF toPlane(QPointF widgetPos) const;
    void zoomAt(QPointF widgetPos, double factor);
    void panBy(QPointF pixels);
    void showWholeWorld();

    // The cached dots layer is redrawn this many times (for tests of the cache).
    int layerRenders() const { return m_layerRenders; }

    static QColor playerColor();
    static QColor programColor();

    // Draws the dots of `points` (plane coordinates) into `image`, whose pixel (0,0) shows the
    // plane point `origin`, at `scale` pixels per plane unit: round dots dotSize pixels across,
    // blended over the opaque image. Shared by the cache and the benchmarks.
    static void drawDots(QImage& image, const std::vector<QPointF>& points, QPointF origin, double scale,
                         int dotSize, QRgb color);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double fitScale() const;
    void clampCentre();
    void ensureLayer();
    void renderLayer(const QRectF& planeRect);
    void renderRouteLayer();
    void paintLastStop(QPainter& painter) const;
    void paintLegend(QPainter& painter) const;

    PointGrid m_grid;                 // also keeps the points themselves
    QVector<QVector<QPointF>> m_outlines;
    QVector<MapStop> m_route;
    QString m_firstSide = QStringLiteral("Игрок");
    QString m_secondSide = QStringLiteral("Программа");
    std::function<QString(int)> m_toolTip;

    double m_zoom = 1.0;
    QPointF m_centre;
    QPoint m_dragFrom;
    bool m_dragging = false;

    QImage m_layer;                   // sea, graticule and dots around the view
    QRectF m_layerPlane;              // the plane rectangle the layer shows
    double m_layerScale = 0.0;
    int m_layerRenders = 0;
    QImage m_routeLayer;              // the route but its last move, over the same rectangle
    bool m_routeDirty = true;
};
