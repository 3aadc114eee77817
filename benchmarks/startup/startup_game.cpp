// The game's start-up as the main block runs it, ended the moment Start becomes usable, for
// bench_startup to time as a whole process. The list files (Countries.txt, Cities.txt,
// CityFacts.txt) are read from the folder given; a folder without them starts the game empty.
//
//   startup_game <program folder> [--facts]
//
// With --facts the facts table is asked for as Start becomes usable, so that the time includes
// turning the facts file, read at the first tick, into the table (which otherwise waits until
// something needs it).
//
// Exit status 0 when Start became usable; 2 for bad arguments; 3 when it never did; 4 when a
// message box came up (a list could not be read), which would otherwise wait for an answer;
// 5 when --facts found no facts.

#include "core/kvel_000_str.h"
#include "kvel_01_main.h"
#include "core/citylists.h"
#include "core/cityfacts.h"

#include "startup_end.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstring>

namespace {

class StartWatcher : public QObject {
public:
    explicit StartWatcher(bool withFacts) : m_withFacts(withFacts) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && watched == Form1->SB_start && Form1->SB_start->isEnabled()) {
            if (m_withFacts && Form1->Lists().Facts().count() == 0) {
                std::fprintf(stderr, "startup_game: no facts were loaded\n");
                endNow(5);
            }
            endAfterThisEvent(0);
        }
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                std::fprintf(stderr, "startup_game: %s\n", qPrintable(box->text()));
                endNow(4);
            }
        }
        return false;
    }

private:
    const bool m_withFacts;
};


}   // namespace

int main(int argc, char* argv[])
{
    const bool withFacts = argc == 3 && std::strcmp(argv[2], "--facts") == 0;
    if (argc != 2 && !withFacts) {
        std::fprintf(stderr, "usage: startup_game <program folder> [--facts]\n");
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

    StartWatcher watcher(withFacts);
    app.installEventFilter(&watcher);
    giveUpAfter(30000);

    Form1->show();
    return app.exec();
}
