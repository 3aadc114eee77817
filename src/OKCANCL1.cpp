#include "OKCANCL1.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setClientSize(QSize(313, 214));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 161);

    OKBtn = makeButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"), QRect(79, 180, 75, 25));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Escape needs no wiring: QDialog answers it with reject().
    CancelBtn =
        makeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), QRect(159, 180, 75, 25));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TOKBottomDlg::setClientSize(const QSize& size)
{
    setFixedSize(size);
}

void TOKBottomDlg::setVisible(bool visible)
{
    // Centred on the screen, frame included, not over the parent window as QDialog would place it.
    if (visible && !isVisible()) {
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            create();   // the frame is known only once the native window exists
            const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().grownBy(frame),
                                     screen->availableGeometry()).topLeft());
        }
    }
    QDialog::setVisible(visible);
}
