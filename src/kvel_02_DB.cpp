#include "kvel_02_DB.h"

#include "platform/memtable.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    createTables();
    buildWindow();
}

TForm2::~TForm2() = default;

void TForm2::buildWindow()
{
    setWindowTitle(QStringLiteral("Страны-Города"));
}

bool TForm2::ShowEditor()
{
    const bool ok = exec() == QDialog::Accepted;
    RebuildCityIndex();
    return ok;
}
