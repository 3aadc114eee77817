// The program's main block: the three windows in their order, then the message loop.

#include "kvel_01_main.h"
#include "core/translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The caption of every message box. Only the name is set: a display name would also be
    // appended to the main window's own caption on some platforms.
    QApplication::setApplicationName(QStringLiteral("Cities"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.cities_game.Cities"));
    // Every text the player meets is Russian, the platform's buttons and menus included.
    InstallRussianTranslations(&app);

    CreateForms();   // the model, then Form1 (the main window) and Dlg_City_Input
    Form1->show();
    const int result = app.exec();
    DestroyForms();
    return result;
}
