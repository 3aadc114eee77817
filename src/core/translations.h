#pragma once
// The platform's own texts in Russian, whatever the user's locale: standard buttons (Да, Нет,
// Отменить), the edit fields' context menus, the standard dialogs.

class QCoreApplication;

// Installs Qt's Russian translations (qtbase_ru.qm from the Qt translations folder) on the
// application, once. False when the file is missing: the platform then speaks English.
bool InstallRussianTranslations(QCoreApplication* app);
