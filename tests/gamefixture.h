#pragma once
// A whole program for a test: the three windows created as the main block creates them, small
// list files in a temporary program folder, and every modal box answered and recorded.

#include "core/kvel_000_str.h"
#include "widgets/kvel_000_ui.h"
#include "widgets/spinedit.h"
#include "kvel_01_main.h"
#include "core/citylists.h"
#include "kvel_02_DB.h"
#include "kvel_03_Dlg_01.h"
#include "core/memtable.h"
#include "support/modalanswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Country and city lists for scripted games; the order of the cities is the program's order.
inline QStringList fixtureCountries()
{
    return {QStringLiteral("1|Россия|РФ"), QStringLiteral("2|Франция|"), QStringLiteral("3|Италия|"),
            QStringLiteral("; a comment")};
}

inline QStringList fixtureCities()
{
    return {QStringLiteral("1|Москва|столица"), QStringLiteral("1|Архангельск|порт"), QStringLiteral("1|Калуга|"),
            QStringLiteral("1|Астрахань|"),     QStringLiteral("2|Ницца|"),           QStringLiteral("1|Новосибирск|"),
            QStringLiteral("0|Курск|"),         QStringLiteral("3|Анкона|"),          QStringLiteral("2|Тулон|"),
            QStringLiteral("1|Тверь|"),         QStringLiteral("1|Рязань|"),          QStringLiteral("1|Пермь|")};
}

// UTF-8 with a byte-order mark, CR LF line ends.
inline void writeListFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write("\xEF\xBB\xBF");
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
}

class GameFixture {
public:
    enum class Load { AtFirstTick, Later };

    explicit GameFixture(const QStringList& countries = fixtureCountries(),
                         const QStringList& cities = fixtureCities(), Load load = Load::AtFirstTick)
    {
        if (!countries.isEmpty())
            writeListFile(path(QStringLiteral("Countries.txt")), countries);
        if (!cities.isEmpty())
            writeListFile(path(QStringLiteral("Cities.txt")), cities);
        // The settings and statistics of this game only, never the user's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        // And the history of games (the user's data folder).
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
        CreateForms();
        ProgramDir = m_dir.path() + QLatin1Char('/');
        // The game clock is driven by calling its handler; a real tick would spoil the counts.
        Form1->Timer_G->setInterval(24 * 3600 * 1000);
        Form1->show();
        if (load == Load::AtFirstTick) {
            Form1->Timer1Timer();
            Form1->activateWindow();
            if (!QTest::qWaitForWindowActive(Form1))
                qWarning("the main window did not become active");
        }
    }
    ~GameFixture() { DestroyForms(); }
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Start with a limit in minutes (as the spin edit's text).
    void start(const QString& minutes = QStringLiteral("10"))
    {
        Form1->SE_TimeGame->setText(minutes);
        Form1->SB_startClick();
    }

    // Types a word and presses Enter in the word entry.
    void play(const QString& word, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Form1->CB_Word->setEditText(word);
        QTest::keyClick(Form1->CB_Word, Qt::Key_Return, modifiers);
    }

    QString cell(int row, int col) const
    {
        const QTableWidgetItem* item = Form1->SG_Game->item(row, col);
        return item ? item->text() : QString();
    }
    // "n|city|country|who|note" of a log row.
    QString logRow(int row) const
    {
        QStringList cells;
        for (int col = 0; col < 5; ++col)
            cells << cell(row, col);
        return cells.join(QLatin1Char('|'));
    }
    int moves() const { return Form1->SG_Game->rowCount() - 2; }
    QString letter() const { return Form1->Edit_Letter->text(); }

    // Whether the city table marks the city used (the filter is looked through).
    bool isUsed(const QString& city) const
    {
        MemTable* t = Form1->Lists().MemTableEh_T;
        const int cityField = t->fieldIndex(u"CITY");
        const int usedField = t->fieldIndex(u"Used");
        for (int row = 0; row < t->totalRecordCount(); ++row) {
            if (SameTextIgnoringCase(t->valueAt(row, cityField).toString(), city))
                return t->valueAt(row, usedField).toInt() > 0;
        }
        return false;
    }

    ModalAnswerer answerer;

private:
    QTemporaryDir m_dir;
};
