// A save that cannot be written must fail loudly and lose nothing: the old file stays whole,
// lastError() names the file and the reason, the new city stays in the tables, and once the
// fault is gone the next save writes it.
//
// The tests run as root in CI, where permission bits stop nothing, so each fault here is one
// that stops root too.

#include "support/filesizelimit.h"
#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/memtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString kNewCity = QStringLiteral("Новгород");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}


enum class Fault { CitiesIsFolder, FolderUnderFile, FolderGone, FileTooLarge, NameTooLong };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedSaveLosesNothing_data();
    void failedSaveLosesNothing();

private:
    std::unique_ptr<CityLists> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveFaults::initTestCase()
{
    m_form = std::make_unique<CityLists>();
    m_form->MemTableEh_C->open();
    m_form->MemTableEh_T0->open();
    m_form->MemTableEh_T->open();
}

void TestSaveFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSaveFaults::cleanup()
{
    m_dir.reset();
}

void TestSaveFaults::failedSaveLosesNothing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");   // what the message must say after the file name

    QTest::newRow("Cities.txt is a folder") << Fault::CitiesIsFolder << QStringLiteral("это папка");
    QTest::newRow("program folder under a regular file") << Fault::FolderUnderFile << QString::fromLocal8Bit(std::strerror(ENOTDIR));
    QTest::newRow("program folder removed") << Fault::FolderGone << QStringLiteral("нет такого файла или папки");
    QTest::newRow("file size limit during the write") << Fault::FileTooLarge << QStringLiteral("файл слишком велик");
    QTest::newRow("file name too long") << Fault::NameTooLong << QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
}

void TestSaveFaults::failedSaveLosesNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);

    // A good folder with an old list, loaded.
    const QString good = m_dir->path() + QStringLiteral("/good/");
    QVERIFY(QDir().mkpath(good));
    QString oldText;
    for (int i = 1; i <= 50; ++i)
        oldText += QStringLiteral("%1|Город %2|заметка\r\n").arg(i).arg(i, 3, 10, QChar(u'0'));
    const QByteArray oldBytes = QStringEncoder("windows-1251").encode(oldText);
    writeAll(good + QStringLiteral("Cities.txt"), oldBytes);
    ProgramDir = good;
    QCOMPARE(m_form->LoadCities(), 50);
    QVERIFY(m_form->AddCity(kNewCity, QStringLiteral("выучен"), 7));

    // The fault. `kept` is a file that the failed save must leave byte for byte as it was.
    QString kept = good + QStringLiteral("Cities.txt");
    std::unique_ptr<FileSizeLimit> limit;
    switch (fault) {
    case Fault::CitiesIsFolder:
        QVERIFY(QFile::remove(kept));
        QVERIFY(QDir().mkpath(kept));
        kept += QStringLiteral("/inside.txt");
        writeAll(kept, oldBytes);
        break;
    case Fault::FolderUnderFile:
        kept = m_dir->path() + QStringLiteral("/plain");
        writeAll(kept, oldBytes);
        ProgramDir = kept + u'/';
        break;
    case Fault::FolderGone:
        ProgramDir = m_dir->path() + QStringLiteral("/gone/");
        break;
    case Fault::FileTooLarge:
        // Room for the old list but not for the new one, which is one line longer.
        limit = std::make_unique<FileSizeLimit>(rlim_t(oldBytes.size()));
        QVERIFY2(limit->ok(), std::strerror(errno));
        break;
    case Fault::NameTooLong:
        ProgramDir = good + QString(300, u'x') + u'/';
        break;
    }
    const QStringList entriesBefore = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList goodEntriesBefore = QDir(good).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const int written = m_form->SaveCities();
    const QString error = m_form->lastError();
    limit.reset();

    qInfo("%s", qPrintable(error));
    QCOMPARE(written, -1);
    const QString path = QDir::toNativeSeparators(ProgramDir + QStringLiteral("Cities.txt"));
    QVERIFY2(error.contains(path), qPrintable(error));
    const QString after = error.mid(error.indexOf(path) + path.size());
    QVERIFY2(after.size() > 3, qPrintable(error));   // a reason follows the name
    if (!reason.isEmpty())
        QVERIFY2(after.contains(reason, Qt::CaseInsensitive), qPrintable(error));

    // The old file whole, no stray temporary file beside it.
    QCOMPARE(readAll(kept), oldBytes);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entriesBefore);
    QCOMPARE(QDir(good).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), goodEntriesBefore);

    // The tables as they were, the new city in both, the filter back on.
    QVERIFY(m_form->MemTableEh_T->isFiltered());
    QCOMPARE(m_form->MemTableEh_T->totalRecordCount(), 51);
    QCOMPARE(m_form->MemTableEh_T0->totalRecordCount(), 51);
    QVERIFY(m_form->MemTableEh_T->locate(u"CITY", kNewCity, MemTable::CaseInsensitive));
    QCOMPARE(m_form->MemTableEh_T->stringValue(u"NOTE"), QStringLiteral("выучен"));
    QCOMPARE(m_form->MemTableEh_T->intValue(u"CodeCounty"), 7);
    QVERIFY(m_form->MemTableEh_T0->locate(u"CITY", kNewCity, MemTable::CaseInsensitive));

    // With the fault gone the next save keeps everything.
    ProgramDir = m_dir->path() + QStringLiteral("/repaired/");
    QVERIFY(QDir().mkpath(ProgramDir));
    QCOMPARE(m_form->SaveCities(), 51);
    QVERIFY(m_form->lastError().isEmpty());
    QCOMPARE(m_form->LoadCities(), 51);
    QVERIFY(m_form->MemTableEh_T->locate(u"CITY", kNewCity, MemTable::CaseInsensitive));
    QCOMPARE(m_form->MemTableEh_T->stringValue(u"NOTE"), QStringLiteral("выучен"));
    QVERIFY(m_form->MemTableEh_T->locate(u"CITY", QStringLiteral("Город 050"), MemTable::CaseInsensitive));
}

QTEST_MAIN(TestSaveFaults)
#include "tst_save_faults.moc"
