/*
 * Finds the point closest to a place by sorting point numbers into a grid of square cells and
 * comparing distances in a block of them. build copies the points, measures the bounds of the
 * finite ones, picks a cell size and fills m_cellStart and m_members. nearest turns its circle
 * into rows and columns through the same cellColumn and cellRow that placed the points, so both
 * must agree on m_bounds and m_cellSize. A change to the points needs a new build.
 */
#include "map/pointgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}   // namespace

// m_bounds and m_cellSize keep their old values: nearest returns on an empty m_members before it
// reads them.
void PointGrid::clear()
{
    m_points.clear();
    m_cellStart.clear();
    m_members.clear();
    m_columns = m_rows = 0;
}

void PointGrid::build(const std::vector<QPointF>& points, double perCell)
{
    clear();
    m_points = points;
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    size_t usable = 0;
    for (const QPointF& p : m_points) {
        if (!finite(p))
            continue;
        ++usable;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (usable == 0)
        return;
    m_bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
    // Square cells sized for perCell points each on average, never more than a few million.
    const double area = std::max(m_bounds.width() * m_bounds.height(), 1e-12);
    const double cells = std::clamp(double(usable) / std::max(perCell, 0.5), 1.0, 4.0e6);
    m_cellSize = std::max(std::sqrt(area / cells), 1e-9);
    // 400 points over 100 by 100 with perCell 4 give 100 cells of side 10. The added column makes
    // 11, so a point on the right edge gets index 10 without being clamped.
    m_columns = std::max(1, int(std::ceil(m_bounds.width() / m_cellSize)) + 1);
    m_rows = std::max(1, int(std::ceil(m_bounds.height() / m_cellSize)) + 1);

    // Counting sort of the point numbers by cell.
    const size_t cellCount = size_t(m_columns) * size_t(m_rows);
    m_cellStart.assign(cellCount + 1, 0);
    std::vector<std::uint32_t> cellOf(m_points.size(), std::numeric_limits<std::uint32_t>::max());
    for (size_t i = 0; i < m_points.size(); ++i) {
        if (!finite(m_points[i]))
            continue;
        const size_t cell = size_t(cellRow(m_points[i].y())) * size_t(m_columns) + size_t(cellColumn(m_points[i].x()));
        cellOf[i] = std::uint32_t(cell);
        // Counted one slot late, so that the running sum below leaves starts: counts 2, 0, 1 are
        // stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
        ++m_cellStart[cell + 1];
    }
    for (size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_members.resize(usable);
    // The next free place of each cell; m_cellStart itself must stay unmoved for nearest.
    std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t i = 0; i < m_points.size(); ++i) {
        if (cellOf[i] != std::numeric_limits<std::uint32_t>::max())
            m_members[fill[cellOf[i]]++] = std::uint32_t(i);
    }
}

int PointGrid::cellColumn(double x) const
{
    return std::clamp(int((x - m_bounds.left()) / m_cellSize), 0, m_columns - 1);
}

int PointGrid::cellRow(double y) const
{
    return std::clamp(int((y - m_bounds.top()) / m_cellSize), 0, m_rows - 1);
}

int PointGrid::nearest(QPointF at, double radius) const
{
    if (m_members.empty() || !finite(at) || !(radius >= 0.0))
        return -1;
    // A circle wholly outside the points' bounds meets no point.
    if (at.x() + radius < m_bounds.left() || at.x() - radius > m_bounds.right()
        || at.y() + radius < m_bounds.top() || at.y() - radius > m_bounds.bottom())
        return -1;
    const int c0 = cellColumn(at.x() - radius), c1 = cellColumn(at.x() + radius);
    const int r0 = cellRow(at.y() - radius), r1 = cellRow(at.y() + radius);
    int best = -1;
    // Squared distances need no root. With radius 5 a point 3 and 4 away has exactly 25 and is
    // taken while best is still -1; later ties lose, so the first one met stays.
    double bestDistance = radius * radius;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = size_t(r) * size_t(m_columns) + size_t(c);
            for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const QPointF d = m_points[m_members[k]] - at;
                const double distance = d.x() * d.x() + d.y() * d.y();
                if (distance < bestDistance || (distance == bestDistance && best < 0)) {
                    bestDistance = distance;
                    best = int(m_members[k]);
                }
            }
        }
    }
    return best;
}
