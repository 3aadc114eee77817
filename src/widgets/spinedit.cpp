/*
 * Implements a number field that keeps no number of its own and a combo box reduced to its edit
 * line. In the first the text is the only state: value() parses it, setValue() writes it, and
 * stepping reads and writes through both, so each path that alters the text emits changed(). The
 * second lets QComboBox handle an event first and then lays the edit over the whole box again.
 */
#include "widgets/spinedit.h"

#include "core/kvel_000_str.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

// --- TSpinEdit

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setValue(0);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::changed);
}

void TSpinEdit::setText(const QString& text)
{
    lineEdit()->setText(text);
}

int TSpinEdit::value() const
{
    return StrToIntDefTrim(text(), 0);
}

void TSpinEdit::setValue(int value)
{
    setText(QString::number(value));
}

void TSpinEdit::stepBy(int steps)
{
    // Added in 64 bits and clamped, so a step up from the largest int stays there instead of
    // wrapping round.
    const qint64 stepped = qint64(value()) + steps;
    setValue(int(std::clamp<qint64>(stepped, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    selectAll();
}

// Typing is limited to what a number is made of; the text need not be a whole number.
QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    // all_of holds for an empty range, so an emptied field is accepted. "12-3" passes too, while
    // "1.5" or a space is refused.
    const bool allowed = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    });
    return allowed ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    // With no bounds to reach, both arrows stay enabled unless the field is read-only.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

// --- TSimpleComboBox

TSimpleComboBox::TSimpleComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void TSimpleComboBox::paintEvent(QPaintEvent*)
{
    // The base class is not called, since it would draw the arrow as well.
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
}

void TSimpleComboBox::placeEdit()
{
    if (!lineEdit())
        return;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    lineEdit()->setGeometry(rect().adjusted(frame, frame, -frame, -frame));
}

// The combo box places its edit beside the arrow on each of these; it is moved back over the box.
void TSimpleComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    placeEdit();
}

void TSimpleComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    placeEdit();
}

void TSimpleComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    placeEdit();
}
