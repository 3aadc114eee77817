/*
 * Builds a dialog for a city's name, note and country and runs it modally through
 * ExecuteCityInput. setCountryChoices and offerCountry prepare the country list before the run.
 * After a confirmation ExecuteCityInput writes the cleaned text back into the edits and the chosen
 * code into CountryCode. City() and Note() read those same edits, so they give confirmed values
 * only once ExecuteCityInput has returned true.
 */
#include "kvel_03_Dlg_01.h"

#include "core/kvel_000_str.h"
#include "core/cityname.h"
#include "widgets/choicelistview.h"
#include "widgets/storedtextvalidator.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDlg_City_Input* Dlg_City_Input = nullptr;

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QPoint& at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit* makeFieldEdit(QWidget* parent, const QString& name, QLabel* label, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    // setValidator takes no ownership; the edit as parent is what frees the validator.
    edit->setValidator(new StoredTextValidator(edit));
    label->setBuddy(edit);
    return edit;
}

}  // namespace

TDlg_City_Input::TDlg_City_Input(QWidget* parent) : TOKBottomDlg(parent)
{
    setObjectName(QStringLiteral("Dlg_City_Input"));
    setWindowTitle(QStringLiteral("Информация по городу"));
    setClientSize(QSize(305, 214));
    Bevel1->resize(289, Bevel1->height());
    OKBtn->move(14, 181);
    CancelBtn->move(94, 181);

    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(175, 182, 75, 25);
    HelpBtn->hide();

    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Город"), QPoint(24, 13));
    Edit_City = makeFieldEdit(this, QStringLiteral("Edit_City"), Label1, QRect(24, 32, 257, 21));
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Примечание"), QPoint(24, 59));
    Edit_Note = makeFieldEdit(this, QStringLiteral("Edit_Note"), Label2, QRect(24, 78, 257, 21));
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Страна"), QPoint(24, 112));
    CB_Country = new QComboBox(this);
    CB_Country->setObjectName(QStringLiteral("CB_Country"));
    CB_Country->setEditable(false);
    // The items read "643=Россия": typing "Рос" finds Россия all the same.
    CB_Country->setView(new ChoiceListView(CB_Country));
    CB_Country->setGeometry(24, 128, 257, 21);
    Label3->setBuddy(CB_Country);

    // The buttons come first, so the dialog opens with the focus on OK and Enter confirms the
    // proposed name at once.
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
    setTabOrder(HelpBtn, Edit_City);
    setTabOrder(Edit_City, Edit_Note);
    setTabOrder(Edit_Note, CB_Country);
}

void TDlg_City_Input::setCountryChoices(const QStringList& items, int selected)
{
    CB_Country->clear();
    CB_Country->addItems(items);
    // Adding items to an empty combo box selects the first one, so the index is set even for -1,
    // which leaves no country chosen.
    CB_Country->setCurrentIndex(selected);
}

void TDlg_City_Input::offerCountry(int code)
{
    for (int i = 0; i < CB_Country->count(); ++i) {
        const QString item = CB_Country->itemText(i);
        // The item "643=Россия" yields 643. Text that is no number counts as 0, so code 0 would
        // match such an item.
        if (StrToIntDefTrim(ExtractWord(item, 1, QStringLiteral("="), true), 0) != code)
            continue;
        // The match moves to the front and the others keep their order: A, B, C becomes C, A, B.
        // The indexes have shifted by then, so the loop ends here.
        CB_Country->removeItem(i);
        CB_Country->insertItem(0, item);
        CB_Country->setCurrentIndex(0);
        return;
    }
}

QString TDlg_City_Input::City() const
{
    return Edit_City->text();
}

QString TDlg_City_Input::Note() const
{
    return Edit_Note->text();
}

bool ExecuteCityInput(TDlg_City_Input* Dialog, const QString& Name)
{
    if (!Dialog)
        return false;
    // The name and note as the city list will hold them, so that the city the player confirms
    // again is the one stored.
    Dialog->Edit_City->setText(CleanStoredText(Name));
    // Reset before the run, so a cancelled dialog or a refused name doesn't leave the code of an
    // earlier city.
    Dialog->CountryCode = 0;

    if (Dialog->exec() != QDialog::Accepted)
        return false;

    Dialog->Edit_Note->setText(CleanStoredText(Dialog->Edit_Note->text()));
    const QString city = CleanStoredText(Dialog->Edit_City->text());
    Dialog->Edit_City->setText(city);
    // Measured after cleaning: an empty or one-character name gives false even though OK was
    // pressed.
    if (city.size() < 2)
        return false;
    Dialog->Edit_City->setText(UpperFirst(city));

    // A city without a country is still accepted, with CountryCode left at 0.
    if (Dialog->CB_Country->currentIndex() < 0)
        return true;
    Dialog->CountryCode =
        StrToIntDefTrim(ExtractWord(Dialog->CB_Country->currentText(), 1, QStringLiteral("="), true), 0);
    return true;
}
