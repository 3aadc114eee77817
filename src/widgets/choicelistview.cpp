/*
 * Turns quick keystrokes into a growing prefix and makes the first row from the top that matches
 * it current, leaving the selection alone when none does.
 */
#include "widgets/choicelistview.h"

#include <QApplication>

ChoiceListView::ChoiceListView(QWidget* parent) : QListView(parent) {}

int ChoiceListView::findRow(const QString& text) const
{
    if (!model() || text.isEmpty())
        return -1;
    for (int row = 0; row < model()->rowCount(rootIndex()); ++row) {
        const QString item = model()->index(row, modelColumn(), rootIndex()).data().toString();
        // Without '=' indexOf() gives -1 and mid(0) keeps the whole item; "643=Россия" gives
        // "Россия".
        const QString name = item.mid(item.indexOf(QLatin1Char('=')) + 1);
        if (name.startsWith(text, Qt::CaseInsensitive) || item.startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

void ChoiceListView::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    // The timer is invalid until the first key, which therefore starts a new prefix.
    const bool goesOn = m_lastKey.isValid() && m_lastKey.elapsed() <= QApplication::keyboardInputInterval();
    m_lastKey.start();
    m_typed = goesOn ? m_typed + search : search;
    int row = findRow(m_typed);
    if (row < 0 && goesOn) {   // a fresh start with the last key, as item views do
        m_typed = search;
        row = findRow(m_typed);
    }
    if (row >= 0)
        setCurrentIndex(model()->index(row, modelColumn(), rootIndex()));
}
