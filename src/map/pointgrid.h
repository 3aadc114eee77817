#pragma once
// A uniform grid over points of the plane for "which point is nearest to here, within r".
// A probe looks only at the cells the circle touches, so it costs the same with ten thousand
// points as with a million. Cells hold point numbers in one array, cell after cell.

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

class PointGrid {
public:
    // Indexes the points (their numbers are their positions in `points`); points that are not
    // finite are left out. About `perCell` points share a cell on average.
    void build(const std::vector<QPointF>& points, double perCell = 4.0);
    void clear();

    // The number of the point nearest to `at` no farther than `radius`; -1 when there is none.
    int nearest(QPointF at, double radius) const;

    int size() const { return int(m_points.size()); }
    const QPointF& point(int i) const { return m_points[size_t(i)]; }
    const std::vector<QPointF>& points() const { return m_points; }

private:
    int cellColumn(double x) const;
    int cellRow(double y) const;

    std::vector<QPointF> m_points;
    QRectF m_bounds;
    double m_cellSize = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::uint32_t> m_cellStart;   // m_columns * m_rows + 1 offsets into m_members
    std::vector<std::uint32_t> m_members;
};
