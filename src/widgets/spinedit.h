#pragma once
// Controls of the main window that Qt lacks in the needed form.

#include <QAbstractSpinBox>
#include <QComboBox>

// A spin edit without bounds whose text is free: it may be empty or hold a sign alone, as the
// player left it; value() reads such text as 0. The arrows step the value by one.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    void setText(const QString& text);
    int value() const;
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void changed();   // on every change of the text

protected:
    StepEnabled stepEnabled() const override;
};

// The "simple" combo box: an edit line with no drop-down list. Typed text never becomes an item.
// It is drawn as an edit line, its edit taking the whole box where the arrow would be.
class TSimpleComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TSimpleComboBox(QWidget* parent = nullptr);
    void showPopup() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeEdit();
};
