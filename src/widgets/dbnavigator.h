#pragma once
// DBNavigator: the navigator bar of a data grid. A row of small buttons that walk and change the
// record table behind a TableModel: first, prior, next, last, insert, delete (after a
// confirmation), post, cancel, refresh. The buttons are enabled as the table's position and
// state allow.

#include <QWidget>

#include <array>

class QToolButton;
class TableModel;

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh, ButtonCount };

    explicit DBNavigator(QWidget* parent = nullptr);

    void setDataSource(TableModel* model);
    QToolButton* button(Button which) const { return m_buttons[size_t(which)]; }

public slots:
    void updateButtons();

private:
    void act(Button which);
    bool confirmDelete();

    TableModel* m_model = nullptr;
    std::array<QToolButton*, ButtonCount> m_buttons{};
};
