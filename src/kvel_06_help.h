#pragma once
// The menu "Справка": the window with the rules of the game, its messages, the opponents and the
// keys, and the box "О программе" with the version, the licence and the credit for the data.

#include <QDialog>

class QTextBrowser;

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    QTextBrowser* Browser_Rules = nullptr;
};

// The rules as the help window shows them (HTML).
QString RulesText();
// The text of "О программе" (HTML): version, licence, data sources and their licences.
QString AboutText();
void ShowAbout(QWidget* parent);
