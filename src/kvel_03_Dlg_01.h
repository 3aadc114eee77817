#pragma once
// TDlg_City_Input: asks for the name, note and country of a city the player teaches the program.

#include "OKCANCL1.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDlg_City_Input : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TDlg_City_Input(QWidget* parent = nullptr);

    QPushButton* HelpBtn = nullptr;   // kept from the dialog template, never shown
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_City = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_Note = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* CB_Country = nullptr;

    int CountryCode = 0;   // code of the country chosen at the last confirmation; 0 when none

    // The city and note as the player confirmed them.
    QString City() const;
    QString Note() const;

public slots:
    // Replaces the country choice list (items "code=name") and selects item `selected` (-1: none).
    void setCountryChoices(const QStringList& items, int selected);
    // Puts the country with this code at the head of the list and selects it; nothing happens
    // when the list does not hold it.
    void offerCountry(int code);
};

// True when the player confirmed a usable city: Edit_City then holds the name, Edit_Note the note
// and CountryCode the country's code.
bool ExecuteCityInput(TDlg_City_Input* Dialog, const QString& Name);

extern TDlg_City_Input* Dlg_City_Input;
