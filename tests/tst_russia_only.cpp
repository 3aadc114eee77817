// "Настройка → Города" through the whole program: the choice remembered, a foreign city refused,
// the program's replies and the hints only Russian, and the learning dialog offering Россия first.

#include "gamefixture.h"
#include "kvel_03_Dlg_01.h"
#include "core/gamesettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// The first city on А in the list's order is Italian.
QStringList countries()
{
    return {u"380|Италия|"_s, u"643|Россия|РФ"_s, u"250|Франция|"_s};
}

QStringList cities()
{
    return {u"643|Москва|столица"_s, u"380|Анкона|"_s, u"643|Архангельск|порт"_s, u"643|Калуга|"_s,
            u"250|Канны|"_s, u"250|Ницца|"_s, u"643|Новгород|"_s};
}

QAction* citiesChoice(const QString& text)
{
    for (QAction* action : Form1->N_Cities->actions())
        if (action->text().remove(u'&') == text)
            return action;
    return nullptr;
}

}   // namespace

class TestRussiaOnly : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY2(!QApplication::activeModalWidget(), "a modal window was left open"); }

    void everyCountryByDefaultAndTheChoiceIsRemembered();
    void foreignCitiesAreRefusedAndNeverOffered();
    void learningDialogOffersRussiaFirst();
};

void TestRussiaOnly::everyCountryByDefaultAndTheChoiceIsRemembered()
{
    GameFixture game(countries(), cities());
    QCOMPARE(Form1->N_Cities->title().remove(u'&'), u"Города"_s);
    QCOMPARE(Form1->N_Cities->actions().size(), 2);
    QVERIFY(citiesChoice(u"Все страны"_s)->isChecked());
    game.start();
    game.play(u"Москва"_s);
    QCOMPARE(game.cell(2, 1), u"Анкона"_s);   // every country, as always
    Form1->SB_stopClick();

    citiesChoice(u"Только Россия"_s)->trigger();
    QVERIFY(Form1->Settings().onlyRussia());
    QVERIFY(GameSettings().onlyRussia());   // written at once
    citiesChoice(u"Все страны"_s)->trigger();
    QVERIFY(!GameSettings().onlyRussia());
}

void TestRussiaOnly::foreignCitiesAreRefusedAndNeverOffered()
{
    GameFixture game(countries(), cities());
    citiesChoice(u"Только Россия"_s)->trigger();
    game.start();
    game.play(u"Ницца"_s);
    QCOMPARE(game.answerer.messages(), QStringList{u"Играем только городами России!"_s});
    QCOMPARE(game.moves(), 0);
    QCOMPARE(Form1->CB_Word->currentText(), u"Ницца"_s);   // kept for the player to correct
    game.answerer.clear();
    game.play(u"Москва"_s);
    QCOMPARE(game.logRow(2), u"2|Архангельск|Россия|Программа|порт"_s);
    QVERIFY(!game.isUsed(u"Анкона"_s));
    // The hint counts and names Russian cities only: Калуга, not Канны.
    Form1->N_HintClick();
    QCOMPARE(game.answerer.messages(), QStringList{u"На букву «К» остался 1 город. Например: Калуга"_s});
    game.answerer.clear();
    game.play(u"Калуга"_s);   // the program has no Russian city on А left, though Анкона is free
    QCOMPARE(game.answerer.messages(), QStringList{u"Стоп игра. Программа проиграла..."_s});
}

void TestRussiaOnly::learningDialogOffersRussiaFirst()
{
    GameFixture game(countries(), cities());
    citiesChoice(u"Только Россия"_s)->trigger();
    if (!Form1->N3->isChecked())
        Form1->N3->trigger();
    QVERIFY(Form1->N3->isChecked());
    game.start();
    QStringList offered;
    game.answerer.queueDialog([&offered](QDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>(u"CB_Country"_s);
        offered << box->itemText(0) << box->currentText();
        ModalAnswerer::clickButton(dialog, u"Cancel"_s);
    });
    game.play(u"Самара"_s);
    QCOMPARE(game.answerer.dialogsSeen(), 1);
    QCOMPARE(offered, (QStringList{u"643=Россия"_s, u"643=Россия"_s}));
    QCOMPARE(game.moves(), 0);
}

QTEST_MAIN(TestRussiaOnly)
#include "tst_russia_only.moc"
