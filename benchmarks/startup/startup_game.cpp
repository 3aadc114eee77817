// The game's start-up as the main block runs it, ended the moment Start becomes usable, for
// bench_startup to time as a whole process. The list files (Countries.txt, Cities.txt,
// CityFacts.txt) are read from the folder given; a folder without them starts the game empty.
//
//   startup_game <program folder>
//
// Exit status 0 when Start became usable; 2 for bad arguments; 3 when it never did; 4 when a
// message box came up (a list could not be read), which would otherwise wait for an answer.

#include "kvel_000_str.h"
#include "kvel_01_main.h"

#include "startup_end.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

class StartWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && watched == Form1->SB_start && Form1->SB_start->isEnabled())
            endAfterThisEvent(0);
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                std::fprintf(stderr, "startup_game: %s\n", qPrintable(box->text()));
                endNow(4);
            }
        }
        return false;
    }
};


}   // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_game <program folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "startup_game: %s is not a folder\n", qPrintable(folder));
        return 2;
    }

    // As src/main.cpp, with the program folder moved to the prepared lists.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cities"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.cities_game.Cities"));
    CreateForms();
    ProgramDir = folder + QLatin1Char('/');   // read at the first tick, not before

    StartWatcher watcher;
    app.installEventFilter(&watcher);
    giveUpAfter(30000);

    Form1->show();
    return app.exec();
}
