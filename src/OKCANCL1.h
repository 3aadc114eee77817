#pragma once
// TOKBottomDlg: the generic dialog with a framed bevel and OK / Cancel / Help buttons at the bottom.

#include <QDialog>

class QFrame;
class QPushButton;

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
