// TForm1: the player's move, passed to the session, and the learning of an unknown city.

#include "kvel_01_main.h"

#include "core/citylists.h"
#include "core/gamesettings.h"
#include "core/cityname.h"
#include "core/kvel_000_str.h"
#include "kvel_03_Dlg_01.h"
#include "widgets/kvel_000_ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

void TForm1::Btn_OKClick()
{
    const QString typed = CB_Word->currentText();
    const PlayerMoveResult result = m_session.playerMove(typed, CB_Yes_777->isChecked(), N3->isChecked());
    switch (result.kind) {
    case PlayerMoveResult::Refused:
        if (result.repeatOf >= 0)
            SG_Game->setCurrentCell(result.repeatOf + 1, std::max(1, SG_Game->currentColumn()));
        ShowMessage(result.message, this);
        // The refused word stays, selected: typing replaces it, the arrow keys still edit it.
        CB_Word->setFocus();
        CB_Word->lineEdit()->selectAll();
        break;
    case PlayerMoveResult::Unknown:
        LearnCity(CleanStoredText(typed));
        break;
    case PlayerMoveResult::Ignored:
    case PlayerMoveResult::Accepted:
        break;
    }
}

// No move is made here: the player confirms the learned city again. The game clock runs on while
// the dialog is open; a game that ends meanwhile still gets the city added and stored.
void TForm1::LearnCity(QString word)
{
    word = UpperFirst(word);
    if (m_settings.onlyRussia())
        Dlg_City_Input->offerCountry(kRussiaCode);
    if (!ExecuteCityInput(Dlg_City_Input, word))
        return;
    if (!m_lists.AddCity(Dlg_City_Input->City(), Dlg_City_Input->Note(), Dlg_City_Input->CountryCode)) {
        ShowMessage(QStringLiteral("Ошибка !"), this);
        return;
    }
    m_lists.SaveCities();
    if (!m_lists.lastError().isEmpty()) {
        ShowError(m_lists.lastError(), this);
        return;
    }
    ShowMessage(QStringLiteral("Ok. Повторите Ваш город!"), this);
}
