// The menus from the keyboard (mnemonics, F10, Ctrl+Q) and the menu "Справка": the rules window
// and "О программе".

#include "gamefixture.h"
#include "kvel_06_help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

// The letter Alt chooses in a caption ("&Игра" → И), empty when none.
QString mnemonic(const QString& caption)
{
    const qsizetype at = caption.indexOf(u'&');
    return at >= 0 && at + 1 < caption.size() ? caption.mid(at + 1, 1).toUpper() : QString();
}

// A menu and, below it, its submenus.
QList<QMenu*> menusUnder(QMenu* menu)
{
    QList<QMenu*> menus{menu};
    for (QAction* action : menu->actions()) {
        if (action->menu())
            menus += menusUnder(action->menu());
    }
    return menus;
}

void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

}   // namespace

class TestMenuKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }   // Ctrl+Q closes the window
    void cleanup()
    {
        closePopups();
        QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open");
    }

    void everyItemHasItsOwnMnemonic();
    void altLetterOpensItsMenu_data();
    void altLetterOpensItsMenu();
    void f10OpensTheMenuBar();
    void quitIsLastAndClosesTheWindow();
    void helpMenuIsLast();
    void rulesExplainTheMessagesTheGameShows();
    void aboutNamesVersionLicenceAndSources();
};

// Within one menu no two items share a letter, or Alt would reach only the first.
void TestMenuKeys::everyItemHasItsOwnMnemonic()
{
    GameFixture game;
    QList<QMenu*> menus;
    QStringList barLetters;
    for (QAction* top : Form1->MainMenu1->actions()) {
        QVERIFY2(top->menu(), qPrintable(top->text()));
        const QString letter = mnemonic(top->text());
        QVERIFY2(!letter.isEmpty() && !barLetters.contains(letter), qPrintable(top->text()));
        barLetters << letter;
        menus += menusUnder(top->menu());
    }
    QCOMPARE(barLetters, (QStringList{u"И"_s, u"Н"_s, u"С"_s}));
    for (QMenu* menu : menus) {
        QStringList letters;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString letter = mnemonic(action->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(menu->title() + u" → "_s + action->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + u" → "_s + action->text()));
            letters << letter;
        }
    }
    // The captions read as before, the mark aside.
    QCOMPARE(Form1->N2->text().remove(u'&'), u"Страны-Города"_s);
    QCOMPARE(Form1->N3->text().remove(u'&'), u"Режим обучения программы"_s);
    QCOMPARE(Form1->N_Stop->text().remove(u'&'), u"Стоп"_s);
}

void TestMenuKeys::altLetterOpensItsMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+И") << 0x0418 << u"N_Game"_s;
    QTest::newRow("Alt+Н") << 0x041D << u"N1"_s;
    QTest::newRow("Alt+С") << 0x0421 << u"N_Help"_s;
}

void TestMenuKeys::altLetterOpensItsMenu()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    GameFixture game;
    // A key event of our own: QTest types no Cyrillic letters.
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, QString(QChar(key)));
    QApplication::sendEvent(Form1, &press);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
}

void TestMenuKeys::f10OpensTheMenuBar()
{
    GameFixture game;
    game.start();
    Form1->CB_Word->setFocus();   // also from the word entry during a game
    QTest::keyClick(Form1->CB_Word, Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), Form1->N_Game);
    QCOMPARE(Form1->MainMenu1->activeAction(), Form1->N_Game->menuAction());
    // The arrow keys go on to the next menu.
    QTest::keyClick(Form1->N_Game, Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), Form1->N1);
}

void TestMenuKeys::quitIsLastAndClosesTheWindow()
{
    GameFixture game;
    QCOMPARE(Form1->N_Game->actions().last(), Form1->N_Quit);
    QCOMPARE(Form1->N_Quit->text().remove(u'&'), u"Выход"_s);
    QCOMPARE(Form1->N_Quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(Form1->isVisible());
    QTest::keyClick(Form1, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!Form1->isVisible());
}

void TestMenuKeys::helpMenuIsLast()
{
    GameFixture game;
    QCOMPARE(Form1->MainMenu1->actions().last(), Form1->N_Help->menuAction());
    QCOMPARE(Form1->N_Help->title().remove(u'&'), u"Справка"_s);
    QCOMPARE(Form1->N_Help->actions(), (QList<QAction*>{Form1->N_Rules, Form1->N_About}));
    QCOMPARE(Form1->N_Rules->text().remove(u'&'), u"Правила игры"_s);
    QCOMPARE(Form1->N_Rules->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(Form1->N_About->text().remove(u'&'), u"О программе"_s);
}

// The messages are collected from a game as it shows them, then looked for in the rules.
void TestMenuKeys::rulesExplainTheMessagesTheGameShows()
{
    GameFixture game;
    game.start();
    game.play(u"Москва"_s);        // the program answers Архангельск
    game.play(u"Тверь"_s);         // not on К: refused
    game.play(u"Калуга"_s);        // Астрахань
    game.play(u"Новосибирск"_s);   // Курск
    game.play(u"Калуга"_s);        // named before
    game.play(u"Кукуево"_s);       // unknown
    Form1->SB_stopClick();         // the program moved last
    const QStringList messages = game.answerer.messages();
    QCOMPARE(messages.size(), 4);

    QVERIFY(!Form1->HelpWindow());
    Form1->activateWindow();   // the keys of the window work in the active window
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_F1);
    THelpWindow* help = Form1->HelpWindow();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QVERIFY(!help->isModal());   // the rules may stay open beside the game
    QString rules = help->Browser_Rules->toPlainText();
    rules.replace(QChar::Nbsp, u' ');
    for (const QString& message : messages)
        QVERIFY2(rules.contains(message), qPrintable(message));
    for (const QString& part : {u"Ъ, Ь и Ы"_s, u"Знаток"_s, u"Хитрый"_s, u"F10"_s, u"Ctrl+Q"_s})
        QVERIFY2(rules.contains(part), qPrintable(part));

    // Asked again, the same window comes up.
    help->hide();
    Form1->N_Rules->trigger();
    QCOMPARE(Form1->HelpWindow(), help);
    QVERIFY(help->isVisible());
}

void TestMenuKeys::aboutNamesVersionLicenceAndSources()
{
    GameFixture game;
    Form1->N_About->trigger();
    QCOMPARE(game.answerer.captions(), QStringList{u"О программе"_s});
    const QString about = game.answerer.messages().value(0);
    for (const QString& part : {u"Версия"_s, u"MIT"_s, u"GeoNames"_s, u"CC BY 4.0"_s, u"iso-codes"_s,
                                u"LGPL"_s, u"CLDR"_s, u"Unicode-DFS-2016"_s})
        QVERIFY2(about.contains(part), qPrintable(part));
    QVERIFY2(about.contains(QRegularExpression(u"Версия \\d+\\.\\d+"_s)), qPrintable(about));
}

QTEST_MAIN(TestMenuKeys)
#include "tst_menu_keys.moc"
