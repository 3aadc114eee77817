#pragma once
// TForm2: the Countries-Cities window. It shows the program's country and city tables in grids
// for editing and finds a city by the beginning of its name. It is made when first opened.

#include <QDialog>

class CityLists;
class DBNavigator;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QSplitter;
class QTableView;
class QToolButton;
class TableModel;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(CityLists& lists, QWidget* parent = nullptr);
    ~TForm2() override;

    // Shows the window modally; true when it was closed with OkBtn. The city index is rebuilt
    // afterwards: cities inserted, renamed or deleted in the grid are known (or unknown) to the
    // game too.
    bool ShowEditor();

private:
    void buildWindow();

    // The window's side: Escape keeps the window open, showing brings the grids up to date.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Ends editing in both grids: open cell editors are stored, an untouched insert is dropped.
    void finishEditing();
    void dropNamelessCities();

    QFrame* Panel1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QFrame* Panel2 = nullptr;
    QSplitter* Splitter2 = nullptr;            // the lists | ListBox1
    QSplitter* Splitter1 = nullptr;            // GroupBox1 | GroupBox2
    QGroupBox* GroupBox1 = nullptr;
    QWidget* Panel3 = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    QTableView* DBGrid_C = nullptr;            // DBGrid_С, the name ending in a Cyrillic letter
    QGroupBox* GroupBox2 = nullptr;
    QWidget* Panel4 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    TableModel* DataSource_C = nullptr;        // the country table for DBGrid_С and DBNavigator1
    TableModel* DataSource_T = nullptr;        // the city table for DBGrid1 and DBNavigator2

private slots:
    // Finds the first listed city whose name begins with Edit1's text, ignoring case.
    void SpeedButton1Click();

private:
    CityLists& m_lists;
};

// The window once it has been opened; null before.
extern TForm2* Form2;
