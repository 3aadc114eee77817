// TForm1: the player's move with the program's reply, and the learning of an unknown city.
// Every refusal comes before anything changes; from the acceptance of the player's city to the
// end of the reply nothing modal runs, so no clock tick can come in between.

#include "kvel_01_main.h"

#include "kvel_000_str.h"
#include "kvel_02_DB.h"
#include "kvel_03_Dlg_01.h"
#include "platform/cityname.h"
#include "platform/memtable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {
const QString kPlayer = QStringLiteral("Игрок");
}

void TForm1::Btn_OKClick()
{
    // Cleaned as a stored name is (a pasted line break or '|' becomes a space), so that the log,
    // the lookup and a learned city all see the same text.
    const QString word = CleanStoredText(CB_Word->currentText());
    if (word.size() < 2)
        return;
    const QString upper = UpperCase(word);
    Edit_Letter->setText(UpperCase(TrimControl(Edit_Letter->text())));
    const QString letter = Edit_Letter->text();
    // No letter is required for the first move of a game.
    if (!letter.isEmpty() && QStringView(upper).left(1) != letter) {
        ShowMessage(QStringLiteral("Ну, ты и Субъект !  Грамоте не обучен, что ли ?"), this);
        return;
    }
    if (!Form2->MemTableEh_T->isOpen())
        return;
    const bool accepted = CB_Yes_777->isChecked() ? AcceptTrusted(word) : AcceptNormal(word);
    if (accepted)
        Reply();
}

bool TForm1::RefuseRepeat(const QString& word)
{
    const int row = FindCityRow(word);
    if (row < 0)
        return false;
    SG_Game->setCurrentCell(row, std::max(1, SG_Game->currentColumn()));
    ShowMessage(QStringLiteral("Такой город уже был !"), this);
    return true;
}

// Names are looked up as the same city (Орел for Орёл, a space for a hyphen); the log keeps the
// word as the player typed it.
bool TForm1::AcceptNormal(const QString& word)
{
    if (!Form2->MemTableEh_T0->locate(u"CITY", word, MemTable::FoldedName)) {
        if (N3->isChecked())
            LearnCity(word);
        else
            ShowMessage(QStringLiteral("А нет такого города и все тут !"), this);
        return false;
    }
    if (RefuseRepeat(word))
        return false;
    MemTable* cities = Form2->MemTableEh_T;   // filtered: free cities only
    if (!cities->locate(u"CITY", word, MemTable::FoldedName)) {
        ShowMessage(QStringLiteral("Сбой в программе(1) !"), this);
        return false;
    }
    const int code = cities->intValue(u"CodeCounty");
    const QString note = TrimControl(cities->stringValue(u"NOTE"));
    const QString country = CountryName(code);
    NextLetter(word);
    Form2->MarkCurrentCityUsed();
    FLastMover = 2;
    AppendMove(word, country, kPlayer, note);
    return true;
}

// Any word is taken; the tables only add country and note when they know the city, used or not.
bool TForm1::AcceptTrusted(const QString& word)
{
    if (RefuseRepeat(word))
        return false;
    MemTable* cities = Form2->MemTableEh_T;
    cities->setFiltered(false);
    QString country = QStringLiteral("???");
    QString note = QStringLiteral("На совести Игрока...");
    if (cities->locate(u"CITY", word, MemTable::FoldedName)) {
        const int code = cities->intValue(u"CodeCounty");
        note = TrimControl(cities->stringValue(u"NOTE"));
        country = CountryName(code);
        Form2->MarkCurrentCityUsed();
    }
    cities->setFiltered(true);
    NextLetter(word);
    FLastMover = 2;
    AppendMove(word, country, kPlayer, note);
    return true;
}

void TForm1::Reply()
{
    QString name;
    ProgramMove(name);
    if (!TrimControl(name).isEmpty()) {
        FLastMover = 1;
        RestartMoveClock();
        return;
    }
    // The program has no city on the letter: the player wins.
    EndGame(2, QStringLiteral("Стоп игра. Программа проиграла..."));
}

// No move is made here: the player confirms the learned city again. The game clock runs on while
// the dialog is open; a game that ends meanwhile still gets the city added and stored.
void TForm1::LearnCity(QString word)
{
    word = UpperFirst(word);
    if (!ExecuteCityInput(Dlg_City_Input, word))
        return;
    const QString city = Dlg_City_Input->Edit_City->text();
    const int code = Dlg_City_Input->CountryCode;
    const QString note = Dlg_City_Input->Edit_Note->text();
    if (!Form2->AddCity(city, note, code)) {
        ShowMessage(QStringLiteral("Ошибка !"), this);
        return;
    }
    Form2->SaveCities();
    if (!Form2->lastError().isEmpty()) {
        ShowError(Form2->lastError(), this);
        return;
    }
    ShowMessage(QStringLiteral("Ok. Повторите Ваш город!"), this);
}
