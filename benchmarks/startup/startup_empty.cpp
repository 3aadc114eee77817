// The yardstick for the game's start-up: an empty main window built as the game's main block
// builds its own, ended the moment it is first painted (the window on screen, nothing more).
//
//   startup_empty [--label]
//
// With --label the window holds one label in the game's font, which shows what the fonts alone
// (finding them, laying out a line) add to any window's start-up.
//
// Exit status 0 when the window was painted; 2 for bad arguments; 3 when it never was.

#include "startup_end.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

namespace {

class PaintWatcher : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            endAfterThisEvent(0);
        return false;
    }
};

}   // namespace

int main(int argc, char* argv[])
{
    const bool withLabel = argc == 2 && std::strcmp(argv[1], "--label") == 0;
    if (argc > 2 || (argc == 2 && !withLabel)) {
        std::fprintf(stderr, "usage: startup_empty [--label]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cities"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.cities_game.Cities"));

    QMainWindow window;
    if (withLabel) {
        // As the game asks for its fonts: Tahoma, else a condensed face.
        QFont font;
        font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
        font.setPixelSize(15);
        auto* label = new QLabel(QStringLiteral(" Время игры (мин)="), &window);
        label->setFont(font);
        window.setCentralWidget(label);
    }
    PaintWatcher watcher;
    window.installEventFilter(&watcher);
    giveUpAfter(30000);

    window.show();
    return app.exec();
}
