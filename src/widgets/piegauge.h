#pragma once
// PieGauge: shows how much of a range is used as a pie slice with its percentage written across it.
// Stands in for the pie gauge of the original component set: progress is kept within
// [minValue, maxValue], so a counter that runs past the maximum leaves the pie full.

#include <QColor>
#include <QWidget>

class PieGauge : public QWidget {
    Q_OBJECT
public:
    explicit PieGauge(QWidget* parent = nullptr);

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    int progress() const { return m_progress; }
    void setMaxValue(int value);
    void setProgress(int value);
    void addProgress(int delta);
    // Whole percent of the range used, 0 for an empty range.
    int percentDone() const;

    QColor backColor() const { return m_back; }
    QColor foreColor() const { return m_fore; }
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);

    QSize sizeHint() const override { return {94, 35}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clampAndNotify(qint64 wanted);

    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
};
