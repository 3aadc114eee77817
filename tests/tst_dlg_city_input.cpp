// The city input dialog, driven through its real modal loop.

#include "kvel_03_Dlg_01.h"
#include "support/modalanswerer.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each entry is "code=name", and the row order matters: index 0 stands for code 0, index 1 for 643
// and index 2 for 112. Tests select by index and then expect the code that stands before the '='.
const QStringList kCountries = {QStringLiteral("0=Неизвестно"), QStringLiteral("643=Россия"),
                                QStringLiteral("112=Беларусь")};
// An index into kCountries, not a country code: choosing it must end in CountryCode 643.
constexpr int kRussia = 1;

// Keeps the two results apart: a false `result` alone could also mean that no dialog ever came up,
// so the tests check dialogsSeen for 1 as well.
struct Outcome {
    bool result = false;
    int dialogsSeen = 0;
};

// ExecuteCityInput with `answer` acting on the dialog once it is shown modally.
Outcome runDialog(TDlg_City_Input& dialog, const QString& name, ModalAnswerer::DialogAction answer)
{
    // The answer is queued before the call because ExecuteCityInput holds control in the modal
    // loop until the dialog closes, and it is the queued action that closes it. The action
    // therefore has to end by pressing a button, rejecting or closing.
    ModalAnswerer answerer;
    answerer.queueDialog(std::move(answer));
    Outcome outcome;
    outcome.result = ExecuteCityInput(&dialog, name);
    outcome.dialogsSeen = answerer.dialogsSeen();
    return outcome;
}

// The plain answer for runs in which only the confirmation matters: it changes no field before
// pressing OK.
ModalAnswerer::DialogAction clickOk()
{
    return [](QDialog* d) { ModalAnswerer::clickButton(d, QStringLiteral("OK")); };
}

QString focusName(QDialog* dialog)
{
    QWidget* w = dialog->focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

}  // namespace

// Qt Test runs each slot once per row of its `_data` partner, or once when there is none, and
// calls cleanup after every run. Each run builds its own dialog, so no text, choice or code passes
// from one row to the next; the tests about carrying over or resetting state use one dialog twice
// inside a single run. Values seen while the dialog is open are copied out by the action and
// mostly compared after the loop has ended.
class TestDlgCityInput : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void layoutFollowsTemplate_data();
    void layoutFollowsTemplate();
    void baseDialogCloses_data();
    void baseDialogCloses();

    void confirmedName_data();
    void confirmedName();
    void refusalReturnsFalse_data();
    void refusalReturnsFalse();
    void countryCode_data();
    void countryCode();
    void noteAndCountryCarryOver();
    void typingFindsACountryByName_data();
    void typingFindsACountryByName();
    void countryChoicesAreReplaced();

    void separatorsBecomeSpaces_data();
    void separatorsBecomeSpaces();

    void enterConfirms_data();
    void enterConfirms();
    void tabWalksTheControlsInOrder();
    void centredOnScreenInDefaultFont();
    void accessibleNamesFollowLabels_data();
    void accessibleNamesFollowLabels();
};

// Runs after the test function has returned, when its local dialogs are already destroyed, so a
// visible window here is one that outlived its test. Hidden top-level widgets are allowed.
void TestDlgCityInput::cleanup()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        QVERIFY2(!w->isVisible(), qPrintable(QStringLiteral("window left open: ") + w->objectName()));
}

// ---------------------------------------------------------------------------------------------
// Layout

void TestDlgCityInput::layoutFollowsTemplate_data()
{
    QTest::addColumn<bool>("cityDialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");   // size (-1,-1): the control sizes itself
    QTest::addColumn<QString>("text");

    // A default QSize is (-1,-1), which makes the rectangle built from it invalid.
    // layoutFollowsTemplate then checks only the position, since a label's own size depends on the
    // font.
    const QSize autoSize;
    // An empty control name means the dialog window itself. The base rows guard the shared dialog
    // separately, because the city dialog is narrower: its bevel is 289 wide in a 305 window (8 +
    // 289 + 8), against 297 in 313.
    QTest::newRow("base window") << false << QString() << QRect(0, 0, 313, 214) << "Dialog";
    QTest::newRow("base Bevel1") << false << "Bevel1" << QRect(8, 8, 297, 161) << QString();
    QTest::newRow("base OKBtn") << false << "OKBtn" << QRect(79, 180, 75, 25) << "OK";
    QTest::newRow("base CancelBtn") << false << "CancelBtn" << QRect(159, 180, 75, 25) << "Cancel";

    QTest::newRow("window") << true << QString() << QRect(0, 0, 305, 214) << "Информация по городу";
    QTest::newRow("Bevel1") << true << "Bevel1" << QRect(8, 8, 289, 161) << QString();
    QTest::newRow("Label1") << true << "Label1" << QRect(QPoint(24, 13), autoSize) << "Город";
    QTest::newRow("Edit_City") << true << "Edit_City" << QRect(24, 32, 257, 21) << QString();
    QTest::newRow("Label2") << true << "Label2" << QRect(QPoint(24, 59), autoSize) << "Примечание";
    QTest::newRow("Edit_Note") << true << "Edit_Note" << QRect(24, 78, 257, 21) << QString();
    QTest::newRow("Label3") << true << "Label3" << QRect(QPoint(24, 112), autoSize) << "Страна";
    QTest::newRow("CB_Country") << true << "CB_Country" << QRect(24, 128, 257, 21) << QString();
    QTest::newRow("OKBtn") << true << "OKBtn" << QRect(14, 181, 75, 25) << "OK";
    QTest::newRow("CancelBtn") << true << "CancelBtn" << QRect(94, 181, 75, 25) << "Cancel";
    // The '&' is part of the expected text, since QPushButton::text() returns the mnemonic marker
    // too. The button is hidden in the dialog, but findChild finds hidden widgets as well, so its
    // place is still checked.
    QTest::newRow("HelpBtn") << true << "HelpBtn" << QRect(175, 182, 75, 25) << "&Help";
}

// The dialog is never shown here: everything compared must already be set when the constructor
// returns.
void TestDlgCityInput::layoutFollowsTemplate()
{
    QFETCH(bool, cityDialog);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // Neither dialog gets a parent, so the unique_ptr is the only owner. Controls are looked up by
    // object name, which makes those names part of what the rows check.
    std::unique_ptr<TOKBottomDlg> dialog(cityDialog ? new TDlg_City_Input : new TOKBottomDlg);
    QWidget* w = control.isEmpty() ? dialog.get() : dialog->findChild<QWidget*>(control);
    QVERIFY(w);

    if (w->isWindow()) {
        // rect() starts at 0,0 wherever the window stands, so this compares the client size only.
        QCOMPARE(w->rect(), geometry);
        QCOMPARE(w->minimumSize(), w->maximumSize());   // not resizable
        QCOMPARE(w->windowTitle(), text);
        return;
    }
    // pos() is relative to the parent widget, so moving a control into a nested container would
    // change this value even if it looked the same on screen.
    QCOMPARE(w->pos(), geometry.topLeft());
    if (geometry.isValid())
        QCOMPARE(w->size(), geometry.size());
    // The text column counts only for buttons and labels; for the edits, the combo box and the
    // bevel the empty string in the row is not compared.
    if (auto* button = qobject_cast<QPushButton*>(w))
        QCOMPARE(button->text(), text);
    if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), text);
    // QLabel is itself a QFrame and would pass the cast too, hence the extra check of the name.
    if (auto* frame = qobject_cast<QFrame*>(w); frame && control == QLatin1String("Bevel1"))
        QCOMPARE(frame->frameShape(), QFrame::Box);
}

void TestDlgCityInput::baseDialogCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
}

// Covers the base class alone, through exec() and its result code, without ExecuteCityInput in
// between.
void TestDlgCityInput::baseDialogCloses()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    TOKBottomDlg dialog;
    bool closedByAction = false;
    ModalAnswerer answerer;
    answerer.queueDialog([&](QDialog* d) {
        // The key goes to the focused control, as from a real keyboard; if the control does not
        // use Escape, it travels up to the dialog, which rejects.
        if (how == QLatin1String("Escape"))
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        else
            ModalAnswerer::clickButton(d, how);
        // Read inside the action, straight after the click or key, so that a dialog closed only
        // later by something else does not count.
        closedByAction = !d->isVisible();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.dialogsSeen(), 1);
    QVERIFY(closedByAction);
}

// ---------------------------------------------------------------------------------------------
// ExecuteCityInput

void TestDlgCityInput::confirmedName_data()
{
    // `retype` is a column of its own because an empty `typed` is a real input: the "emptied" row
    // clears the edit, while other rows with an empty `typed` leave the proposal alone.
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("retype");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("city");

    QTest::newRow("proposal confirmed") << "Москва" << false << QString() << true << "Москва";
    // Control characters at the ends go together with the spaces, not only blanks and line breaks.
    QTest::newRow("proposal trimmed") << " \r\nТверь \x01" << false << QString() << true << "Тверь";
    // Only the first letter of the whole name is raised; the second word stays in lower case.
    QTest::newRow("lower case typed") << "Москва" << true << "нижний новгород" << true
                                      << "Нижний новгород";
    QTest::newRow("lower case ё") << "ёлкино" << false << QString() << true << "Ёлкино";
    QTest::newRow("typed with spaces") << "" << true << "  омск  " << true << "Омск";
    // The shortest accepted name has two characters, counted after trimming: "ям" passes, while "
    // я  " in the next row shrinks to one and is refused.
    QTest::newRow("two characters") << "" << true << "ям" << true << "Ям";
    QTest::newRow("one character after trim") << "Москва" << true << "  я  " << false << QString();
    QTest::newRow("emptied") << "Москва" << true << "" << false << QString();
    QTest::newRow("'|' in proposal") << "Нью|Йорк" << false << QString() << true << "Нью Йорк";
    QTest::newRow("TAB in proposal") << "Санкт\tПетербург" << false << QString() << true
                                     << "Санкт Петербург";
    QTest::newRow("separators at the ends") << "|Уфа\t" << false << QString() << true << "Уфа";
    // Two characters go in, but '|' becomes a space, the space is trimmed and one letter is left,
    // which is too short.
    QTest::newRow("one character and a separator") << "я|" << false << QString() << false << QString();
    // Each character is replaced by its own space: \r\n gives the two spaces in the middle, and
    // the space from the last \n is trimmed off the end.
    QTest::newRow("line break typed in") << "Москва" << true << "Нью\r\nЙорк\n" << true << "Нью  Йорк";
    QTest::newRow("line separator in proposal") << QString("Нью") + QChar(0x2028) + "Йорк" << false << QString()
                                                << true << "Нью Йорк";
    // No length limit may cut the name: 100 letters come back as one capital and the other 99
    // unchanged.
    QTest::newRow("long name kept whole") << QString(100, u'ж') << false << QString() << true
                                          << "Ж" + QString(99, u'ж');
}

void TestDlgCityInput::confirmedName()
{
    QFETCH(QString, proposed);
    QFETCH(bool, retype);
    QFETCH(QString, typed);
    QFETCH(bool, expected);
    QFETCH(QString, city);

    TDlg_City_Input dialog;
    dialog.setCountryChoices(kCountries, kRussia);
    QString shown;
    const Outcome out = runDialog(dialog, proposed, [&](QDialog* d) {
        // Taken before any retyping, so this is the proposal as the player first sees it, already
        // without '|' and TAB.
        shown = dialog.Edit_City->text();
        if (retype)
            dialog.Edit_City->setText(typed);
        ModalAnswerer::clickButton(d, QStringLiteral("OK"));
    });

    QCOMPARE(out.dialogsSeen, 1);
    QCOMPARE(out.result, expected);
    QVERIFY2(!shown.contains(QLatin1Char('|')) && !shown.contains(QLatin1Char('\t')), qPrintable(shown));
    if (expected) {
        QCOMPARE(dialog.Edit_City->text(), city);
        QCOMPARE(dialog.CountryCode, 643);
    } else {
        // A refused name must leave no country behind, although Russia is still selected in the
        // list. The `city` column is not compared for these rows.
        QCOMPARE(dialog.CountryCode, 0);
    }
}

void TestDlgCityInput::refusalReturnsFalse_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("window closed") << "close";
}

void TestDlgCityInput::refusalReturnsFalse()
{
    QFETCH(QString, how);

    // One dialog serves both runs: the second can show a leftover 643 only because the first has
    // set it.
    TDlg_City_Input dialog;
    dialog.setCountryChoices(kCountries, kRussia);
    // A confirmed use first, so that a stale code would show.
    QVERIFY(runDialog(dialog, QStringLiteral("Тула"), clickOk()).result);
    QCOMPARE(dialog.CountryCode, 643);

    bool closedByAction = false;
    const Outcome out = runDialog(dialog, QStringLiteral("Орёл"), [&](QDialog* d) {
        if (how == QLatin1String("Escape"))
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            d->close();
        else
            ModalAnswerer::clickButton(d, how);
        closedByAction = !d->isVisible();
    });
    QCOMPARE(out.dialogsSeen, 1);
    QVERIFY(closedByAction);
    QCOMPARE(out.result, false);
    // Must be 0 and not the 643 of the confirmed run, though the same country is still selected.
    QCOMPARE(dialog.CountryCode, 0);
}

void TestDlgCityInput::countryCode_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");   // as the list was loaded
    // -2 is needed as the "leave it" mark because -1 is itself a choice: it clears the selection.
    QTest::addColumn<int>("pick");       // chosen in the dialog; -2: left as it is
    QTest::addColumn<int>("code");

    QTest::newRow("Неизвестно chosen") << kCountries << kRussia << 0 << 0;
    QTest::newRow("Россия chosen") << kCountries << 0 << kRussia << 643;
    QTest::newRow("loaded selection kept") << kCountries << 2 << -2 << 112;
    // With no items the index can only be -1; the name is still accepted and the code is 0.
    QTest::newRow("empty choice list") << QStringList() << -1 << -2 << 0;
    QTest::newRow("nothing selected") << kCountries << -1 << -2 << 0;
    QTest::newRow("selection cleared") << kCountries << kRussia << -1 << 0;
    // The text before '=' is trimmed before it is read as a number, so " 398 " gives 398.
    QTest::newRow("spaces around the code") << QStringList{QStringLiteral(" 398 =Казахстан")} << 0 << -2
                                            << 398;
    QTest::newRow("no code") << QStringList{QStringLiteral("=Россия")} << 0 << -2 << 0;
    // The whole part before '=' has to be a number: "64x" gives 0, not 64.
    QTest::newRow("code not a number") << QStringList{QStringLiteral("64x=Россия")} << 0 << -2 << 0;
}

void TestDlgCityInput::countryCode()
{
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(int, pick);
    QFETCH(int, code);

    TDlg_City_Input dialog;
    dialog.setCountryChoices(items, selected);
    dialog.CountryCode = 999;   // must be reset whatever the choice
    const Outcome out = runDialog(dialog, QStringLiteral("Казань"), [&](QDialog* d) {
        // Lets -1 through to clear the selection and skips only -2.
        if (pick >= -1)
            dialog.CB_Country->setCurrentIndex(pick);
        ModalAnswerer::clickButton(d, QStringLiteral("OK"));
    });
    QCOMPARE(out.dialogsSeen, 1);
    // The country never blocks the confirmation: rows that end in code 0 also return true.
    QVERIFY(out.result);
    QCOMPARE(dialog.CountryCode, code);
}

void TestDlgCityInput::typingFindsACountryByName_data()
{
    QTest::addColumn<QString>("typed");    // each character a key press, in quick succession
    QTest::addColumn<QString>("chosen");   // the item then selected
    QTest::addColumn<int>("code");
    const QStringList items{u"0=Неизвестно"_s, u"40=Австрия"_s, u"31=Азербайджан"_s, u"643=Россия"_s,
                            u"112=Беларусь"_s, u"642=Румыния"_s};
    // The items begin with their codes, so the match has to be made on the part after '='.
    QTest::newRow("Рос") << u"Рос"_s << u"643=Россия"_s << 643;
    QTest::newRow("lower case") << u"рум"_s << u"642=Румыния"_s << 642;
    // Both Австрия and Азербайджан begin with this letter; the one earlier in the list wins,
    // though its code 40 is the larger.
    QTest::newRow("first of two") << u"А"_s << u"40=Австрия"_s << 40;
    // The two presses must be joined into one prefix: "А" alone stops at Австрия, "Аз" moves on to
    // Азербайджан. If every key began a new search, "з" would find nothing.
    QTest::newRow("second letter decides") << u"Аз"_s << u"31=Азербайджан"_s << 31;
    QTest::newRow("a code still works") << u"11"_s << u"112=Беларусь"_s << 112;
    // A search without a match must not clear the selection, so index 0, set when the list was
    // loaded, stays.
    QTest::newRow("no such name: selection stays") << u"Щ"_s << u"0=Неизвестно"_s << 0;
}

void TestDlgCityInput::typingFindsACountryByName()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, code);
    TDlg_City_Input dialog;
    dialog.setCountryChoices({u"0=Неизвестно"_s, u"40=Австрия"_s, u"31=Азербайджан"_s, u"643=Россия"_s,
                              u"112=Беларусь"_s, u"642=Румыния"_s}, 0);
    const Outcome out = runDialog(dialog, u"Казань"_s, [&](QDialog* d) {
        dialog.CB_Country->setFocus();
        // Key events with their text: QTest cannot type Cyrillic letters.
        for (const QChar c : typed) {
            // Qt names letter keys by their capital's code point, so 'р' is sent as the key of
            // 'Р', while the event's text keeps the letter as typed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(dialog.CB_Country, &press);
        }
        QCOMPARE(dialog.CB_Country->currentText(), chosen);   // the items read as they are
        ModalAnswerer::clickButton(d, u"OK"_s);
    });
    QVERIFY(out.result);
    QCOMPARE(dialog.CountryCode, code);
}

// Two confirmed runs of one dialog: the note and the country of the first are offered again in the
// second, while the city is replaced by the new proposal.
void TestDlgCityInput::noteAndCountryCarryOver()
{
    TDlg_City_Input dialog;
    dialog.setCountryChoices(kCountries, 0);

    Outcome out = runDialog(dialog, QStringLiteral("Тула"), [&](QDialog* d) {
        // The spaces and the line break at the ends are there to show that the note is trimmed on
        // OK, as the name is.
        dialog.Edit_Note->setText(QStringLiteral("  оружейная столица \n"));
        dialog.CB_Country->setCurrentIndex(kRussia);
        ModalAnswerer::clickButton(d, QStringLiteral("OK"));
    });
    QVERIFY(out.result);
    QCOMPARE(dialog.Edit_Note->text(), QStringLiteral("оружейная столица"));
    QCOMPARE(dialog.CountryCode, 643);

    QString offeredNote;
    // -2 is no index a combo box can return, so the comparison with kRussia cannot pass unless the
    // action has run.
    int offeredCountry = -2;
    out = runDialog(dialog, QStringLiteral("Орёл"), [&](QDialog* d) {
        offeredNote = dialog.Edit_Note->text();
        offeredCountry = dialog.CB_Country->currentIndex();
        ModalAnswerer::clickButton(d, QStringLiteral("OK"));
    });
    QCOMPARE(out.dialogsSeen, 1);
    QVERIFY(out.result);
    QCOMPARE(offeredNote, QStringLiteral("оружейная столица"));
    QCOMPARE(offeredCountry, kRussia);
    QCOMPARE(dialog.Edit_City->text(), QStringLiteral("Орёл"));
    QCOMPARE(dialog.Edit_Note->text(), QStringLiteral("оружейная столица"));
    QCOMPARE(dialog.CountryCode, 643);
}

// Works on the combo box directly, without the modal loop. The lists shrink from three items to
// two to none, so items left over from an earlier call would show in count().
void TestDlgCityInput::countryChoicesAreReplaced()
{
    TDlg_City_Input dialog;
    QVERIFY(!dialog.CB_Country->isEditable());

    dialog.setCountryChoices(kCountries, kRussia);
    QCOMPARE(dialog.CB_Country->count(), 3);
    QCOMPARE(dialog.CB_Country->currentIndex(), kRussia);
    QCOMPARE(dialog.CB_Country->currentText(), QStringLiteral("643=Россия"));   // codes shown

    const QStringList reloaded = {QStringLiteral("0=Неизвестно"), QStringLiteral("398=Казахстан")};
    // QComboBox selects the first item by itself when an empty box is filled, so "nothing
    // selected" has to survive the filling.
    dialog.setCountryChoices(reloaded, -1);
    QCOMPARE(dialog.CB_Country->count(), 2);
    QCOMPARE(dialog.CB_Country->currentIndex(), -1);
    QCOMPARE(dialog.CB_Country->itemText(1), reloaded.at(1));

    dialog.setCountryChoices({}, -1);
    QCOMPARE(dialog.CB_Country->count(), 0);
    QCOMPARE(dialog.CB_Country->currentIndex(), -1);
}

// ---------------------------------------------------------------------------------------------
// TAB and '|' kept out of the name and the note

void TestDlgCityInput::separatorsBecomeSpaces_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");   // typed (ASCII keys), inserted or pasted at the cursor
    QTest::addColumn<QString>("result");

    // Each starts from "Омск" with the cursor after "Ом"; a last "!" shows where the cursor stayed.
    // The ends are trimmed when the dialog is confirmed, not while typing.
    for (const char* edit : {"Edit_City", "Edit_Note"}) {
        const QString e = QLatin1String(edit);
        // The keys go in after "Ом": each '|' becomes a space, giving "Ом x ", then "!" lands
        // before "ск". A replacement that threw the cursor to the end would give "Ом x ск!".
        QTest::addRow("%s typed '|'", edit) << e << "keys" << "|x|" << "Ом x !ск";
        QTest::addRow("%s inserted", edit) << e << "insert" << "a|b\tc" << "Омa b c!ск";
        QTest::addRow("%s pasted", edit) << e << "paste" << "\tНью|Йорк" << "Ом Нью Йорк!ск";
        // \r and \n become one space each, hence the double space after "Ом"; the single \n
        // between the words gives one.
        QTest::addRow("%s pasted line break", edit) << e << "paste" << "\r\nНью\nЙорк" << "Ом  Нью Йорк!ск";
        QTest::addRow("%s pasted DEL and separators", edit)
            << e << "paste" << QString("а") + QChar(0x7F) + "б" + QChar(0x2029) << "Ома б !ск";
        // Setting the text replaces everything, so there is no "!" here, and the space made from
        // the final TAB stays because nothing has been confirmed.
        QTest::addRow("%s set", edit) << e << "setText" << "Ом|ск\t" << "Ом ск ";
    }
}

void TestDlgCityInput::separatorsBecomeSpaces()
{
    QFETCH(QString, edit);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, result);

    TDlg_City_Input dialog;
    QLineEdit* line = dialog.findChild<QLineEdit*>(edit);
    QVERIFY(line);

    QString seen;
    const Outcome out = runDialog(dialog, QStringLiteral("Омск"), [&](QDialog* d) {
        // Needed above all for Edit_Note: the name passed to runDialog goes to the city edit only.
        line->setText(QStringLiteral("Омск"));
        line->setFocus();
        line->setCursorPosition(2);
        if (how == QLatin1String("keys")) {
            QTest::keyClicks(line, text);
        } else if (how == QLatin1String("insert")) {
            line->insert(text);
        } else if (how == QLatin1String("paste")) {
            // Goes through the application's real clipboard and overwrites what it held.
            QApplication::clipboard()->setText(text);
            line->paste();
        } else {
            line->setText(text);
        }
        // setText moves the cursor to the end, so a mark there would tell nothing about where
        // typing left it.
        if (how != QLatin1String("setText"))
            line->insert(QStringLiteral("!"));
        // Read before the dialog closes: confirming would trim the ends and hide the spaces under
        // test.
        seen = line->text();
        d->reject();
    });
    QCOMPARE(out.dialogsSeen, 1);
    QCOMPARE(seen, result);
}

// ---------------------------------------------------------------------------------------------
// Keyboard, placement, accessibility

void TestDlgCityInput::enterConfirms_data()
{
    QTest::addColumn<QString>("focus");   // where the player moved the focus first; empty: nowhere

    QTest::newRow("at once") << QString();
    QTest::newRow("from Edit_City") << "Edit_City";
    QTest::newRow("from Edit_Note") << "Edit_Note";
    QTest::newRow("from CB_Country") << "CB_Country";
}

void TestDlgCityInput::enterConfirms()
{
    QFETCH(QString, focus);

    TDlg_City_Input dialog;
    dialog.setCountryChoices(kCountries, kRussia);
    QString focusAtOpening;
    bool closedByEnter = false;
    const Outcome out = runDialog(dialog, QStringLiteral("Москва"), [&](QDialog* d) {
        focusAtOpening = focusName(d);
        // The focus arrives as if by Tab; an edit then selects its whole text, and Enter must
        // still confirm it unchanged.
        if (!focus.isEmpty())
            d->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
        // The key is sent to the focused control and not to the dialog, so an edit or the combo
        // box that kept Enter for itself would fail the row.
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        closedByEnter = !d->isVisible();
    });
    QCOMPARE(out.dialogsSeen, 1);
    // Holds for every row, as it is read before the focus is moved: a player who accepts the
    // proposal needs only Enter.
    QCOMPARE(focusAtOpening, QStringLiteral("OKBtn"));
    QVERIFY(closedByEnter);
    QVERIFY(out.result);
    QCOMPARE(dialog.Edit_City->text(), QStringLiteral("Москва"));
    QCOMPARE(dialog.CountryCode, 643);
}

void TestDlgCityInput::tabWalksTheControlsInOrder()
{
    TDlg_City_Input dialog;
    dialog.setCountryChoices(kCountries, 0);
    QStringList order;
    const Outcome out = runDialog(dialog, QStringLiteral("Москва"), [&](QDialog* d) {
        order << focusName(d);
        // Five presses give six names with the starting one, enough to walk all five controls and
        // see the focus come round to OKBtn.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
            order << focusName(d);
        }
        d->reject();
    });
    QCOMPARE(out.dialogsSeen, 1);
    // HelpBtn sits between Cancel and the edits but is hidden, so Tab passes it by.
    const QStringList expected = {"OKBtn", "CancelBtn", "Edit_City", "Edit_Note", "CB_Country", "OKBtn"};
    QCOMPARE(order, expected);
}

void TestDlgCityInput::centredOnScreenInDefaultFont()
{
    // The owner sits in the screen's corner in a font of its own; the dialog follows neither.
    QWidget owner;
    owner.setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The owner's centre lies near 100,75, far from the middle of a usual screen, so a dialog
    // centred on its owner would be noticed.
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    TDlg_City_Input dialog(&owner);
    QPoint centre;
    QFont font;
    const Outcome out = runDialog(dialog, QStringLiteral("Москва"), [&](QDialog* d) {
        // Measured while the dialog is still shown, and with the window frame included.
        centre = d->frameGeometry().center();
        font = d->font();
        d->reject();
    });
    owner.hide();

    QCOMPARE(out.dialogsSeen, 1);
    // The available area leaves out taskbars and the like, so its centre may differ from that of
    // the full screen.
    const QPoint screenCentre = owner.screen()->availableGeometry().center();
    // One pixel is allowed for rounding when sizes are halved. manhattanLength adds both axes, so
    // an offset of 1,0 passes and 1,1 does not.
    QVERIFY2((centre - screenCentre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("centre %1,%2 vs screen %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(screenCentre.x()).arg(screenCentre.y())));
    QCOMPARE(font, QApplication::font());
}

// The expected names are the same texts as those of Label1, Label2 and Label3 in the layout rows,
// so a changed label has to be changed in both tables.
void TestDlgCityInput::accessibleNamesFollowLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    QTest::newRow("Edit_City") << "Edit_City" << "Город";
    QTest::newRow("Edit_Note") << "Edit_Note" << "Примечание";
    QTest::newRow("CB_Country") << "CB_Country" << "Страна";
}

void TestDlgCityInput::accessibleNamesFollowLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, name);

    TDlg_City_Input dialog;
    QWidget* w = dialog.findChild<QWidget*>(control);
    QVERIFY(w);
    // Qt keeps this interface in its own cache and owns it; the test must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// Supplies main() with a QApplication, which must exist before the first dialog or any use of the
// clipboard.
QTEST_MAIN(TestDlgCityInput)
#include "tst_dlg_city_input.moc"
