/*
 * Draws an oval gauge whose slice and text show how many whole percent of a range are used, and
 * reports the same state to screen readers. Changes of the value or the maximum go through
 * clampAndNotify, which bounds the value, schedules a repaint and raises an accessibility event if
 * the value moved. Painting and the accessible text both ask percentDone, so they agree. The
 * accessible object comes from a factory that the first gauge constructed installs for the whole
 * application.
 */
#include "widgets/piegauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Screen readers see the gauge as a progress bar whose value is the percentage shown.
class PieGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PieGaugeAccessible(PieGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    // Qt finds the value methods below through this cast; without it the gauge would be announced
    // as a progress bar without a value interface.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(gauge()->percentDone()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return gauge()->progress(); }
    void setCurrentValue(const QVariant&) override {}   // read-only for assistive tools
    QVariant maximumValue() const override { return gauge()->maxValue(); }
    QVariant minimumValue() const override { return gauge()->minValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The cast holds because the factory creates this object for a PieGauge only.
    PieGauge* gauge() const { return static_cast<PieGauge*>(object()); }
};

QAccessibleInterface* pieGaugeAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("PieGauge") && object && object->isWidgetType())
        return new PieGaugeAccessible(static_cast<PieGauge*>(object));
    return nullptr;
}

}   // namespace

PieGauge::PieGauge(QWidget* parent) : QWidget(parent)
{
    // The static initializer runs once per process, so further gauges do not install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pieGaugeAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The corners outside the oval are not painted, so Qt has to fill the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PieGauge::setMaxValue(int value)
{
    m_max = value;
    // std::clamp needs a lower bound no greater than the upper one. A maximum of -5 pulls the
    // minimum down to -5, and percentDone reports 0 for that empty range.
    m_min = std::min(m_min, m_max);
    clampAndNotify(m_progress);
}

void PieGauge::setProgress(int value)
{
    clampAndNotify(value);
}

void PieGauge::addProgress(int delta)
{
    // The sum is formed in 64 bits, so a large delta ends at a bound instead of overflowing.
    clampAndNotify(qint64(m_progress) + delta);
}

void PieGauge::clampAndNotify(qint64 wanted)
{
    const int value = int(std::clamp<qint64>(wanted, m_min, m_max));
    const bool changed = value != m_progress;
    m_progress = value;
    // Repaints even if the value stayed, since a new maximum alone changes the percentage.
    update();
    if (!changed)
        return;
    QAccessibleValueChangeEvent event(this, m_progress);
    QAccessible::updateAccessibility(&event);
}

int PieGauge::percentDone() const
{
    const qint64 range = qint64(m_max) - m_min;
    if (range <= 0)
        return 0;
    // Multiplied before dividing, in 64 bits. The fraction is dropped, so 199 of 200 shows 99 and
    // 100 appears only at the maximum.
    return int((qint64(m_progress) - m_min) * 100 / range);
}

void PieGauge::setBackColor(const QColor& color)
{
    m_back = color;
    update();
}

void PieGauge::setForeColor(const QColor& color)
{
    m_fore = color;
    update();
}

void PieGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel on each side keeps the outline, one pixel wide, inside the widget.
    const QRectF oval = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    p.setPen(QPen(m_fore, 1));
    p.setBrush(m_back);
    p.drawEllipse(oval);

    // The slice grows clockwise from twelve o'clock.
    const int percent = percentDone();
    QPainterPath slice;
    if (percent > 0) {
        slice.moveTo(oval.center());
        // Qt counts angles counterclockwise from three o'clock, so 90 is the top and a negative
        // sweep runs clockwise: 25 percent gives -90 degrees.
        slice.arcTo(oval, 90.0, -3.6 * percent);
        slice.closeSubpath();
        p.setBrush(m_fore);
        p.drawPath(slice);
    }

    // The text takes the opposite colour where it crosses the slice, so it stays readable.
    const QString text = QString::number(percent) + QLatin1Char('%');
    p.setPen(m_fore);
    p.drawText(rect(), Qt::AlignCenter, text);
    if (percent > 0) {
        p.setClipPath(slice);
        p.setPen(m_back);
        p.drawText(rect(), Qt::AlignCenter, text);
    }
}
