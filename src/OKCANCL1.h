#pragma once
// TOKBottomDlg: the generic fixed-size dialog with a framed bevel and OK / Cancel at the bottom.

#include <QDialog>

class QFrame;
class QPushButton;

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    QFrame* Bevel1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    // Client size fixed at `size`; the user cannot resize the dialog.
    void setClientSize(const QSize& size);
};
