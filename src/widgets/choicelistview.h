#pragma once
// ChoiceListView: the list of a combo box whose items read "code=name" ("643=Россия"). Typing
// selects the first item whose name begins with the typed text (or, as before, whose whole
// text does, so a code still finds its item); the letters typed in quick succession add up.

#include <QElapsedTimer>
#include <QListView>

class ChoiceListView : public QListView {
    Q_OBJECT
public:
    explicit ChoiceListView(QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;

    // The first row whose name or whole text begins with `text`, ignoring case; -1 when none.
    int findRow(const QString& text) const;

private:
    QString m_typed;
    QElapsedTimer m_lastKey;
};
