// The merging save of the city list and the choice of where the lists live, driven directly: what
// the union keeps, that its lines are the list format byte for byte, and that a list on disk that
// cannot be read is left alone.

#include "support/files.h"
#include "core/citylistsave.h"
#include "core/listlocation.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray ansi(const QString& text)
{
    return QStringEncoder("windows-1251").encode(text);
}

// The list on disk, parsed the simple way the fixtures here allow (code|name|note per line).
bool readSimple(const QString& path, std::vector<ListedCity>* cities, QString* error)
{
    if (!QFile::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("нельзя прочитать");
        return false;
    }
    const QString text = QStringDecoder("windows-1251").decode(file.readAll());
    for (const QString& line : text.split(u'\n')) {
        const QStringList fields = line.trimmed().split(u'|');
        if (fields.size() >= 2)
            cities->push_back({fields[0].toInt(), fields[1], fields.value(2)});
    }
    return true;
}

using Cities = std::vector<ListedCity>;

} // namespace

Q_DECLARE_METATYPE(Cities)

class TestCityListSave : public QObject {
    Q_OBJECT

private slots:
    void unionWithListOnDisk_data();
    void unionWithListOnDisk();
    void unreadableListStaysAsItIs();
    void playerCopyReadFirstAndWritten();
    void programFolderUnderUsrIsNeverWritten();
};

void TestCityListSave::unionWithListOnDisk_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<Cities>("inWindow");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("kept");

    QTest::newRow("no list yet") << QByteArray() << Cities{{7, "Осло", ""}, {-3, "Бергамо", "Ломбардия"}}
                                 << QByteArray("-3|Бергамо|Ломбардия\r\n7|Осло|\r\n") << 0;
    QTest::newRow("a city only on disk is kept")
        << QByteArray("2|Тверь|от другого окна\r\n") << Cities{{7, "Осло", ""}}
        << QByteArray("2|Тверь|от другого окна\r\n7|Осло|\r\n") << 1;
    QTest::newRow("the same city spelt otherwise on disk: the window's stands")
        << QByteArray("1|ОРЁЛ|старый\r\n1|Ростов на Дону|\r\n") << Cities{{5, "Орел", "новый"}, {5, "Ростов-на-Дону", ""}}
        << QByteArray("5|Орел|новый\r\n5|Ростов-на-Дону|\r\n") << 0;
    QTest::newRow("a city the window no longer names (nameless row) comes from disk")
        << QByteArray("4|Рим|\r\n") << Cities{{4, "  ", "x"}, {1, "Осло", ""}}
        << QByteArray("1|Осло|\r\n4|Рим|\r\n") << 1;
    QTest::newRow("control characters and bars are cleaned as the loader cleans them")
        << QByteArray() << Cities{{1, "Сан\tПаулу ", "a|b"}}
        << QByteArray("1|Сан Паулу|a b\r\n") << 0;
}

void TestCityListSave::unionWithListOnDisk()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(Cities, inWindow);
    QFETCH(QByteArray, written);
    QFETCH(int, kept);
    QTemporaryDir dir;
    const QString program = dir.path() + u'/';
    if (!onDisk.isEmpty())
        QVERIFY(writeAll(program + QStringLiteral("Cities.txt"), ansi(QString::fromUtf8(onDisk))));
    const CityListSave saved = SaveCityListShared(ListLocation(program, {}), QStringLiteral("Cities.txt"), inWindow, readSimple);
    QCOMPARE(saved.error, QString());
    QCOMPARE(saved.keptFromDisk, kept);
    QCOMPARE(saved.lines, int(written.count('\n')));
    // Windows-1251 with CR LF: the list format as every save writes it.
    QCOMPARE(readAll(program + QStringLiteral("Cities.txt")), ansi(QString::fromUtf8(written)));
    QVERIFY(!QFile::exists(program + QStringLiteral("Cities.txt.lock")));
}

// A list that exists and cannot be read may hold cities of another window: writing the window's
// cities over it would lose them.
void TestCityListSave::unreadableListStaysAsItIs()
{
    QTemporaryDir dir;
    const QString program = dir.path() + u'/';
    QVERIFY(writeAll(program + QStringLiteral("Cities.txt"), "2|Тверь|\r\n"));
    const auto unreadable = [](const QString&, std::vector<ListedCity>*, QString* error) {
        *error = QStringLiteral("Не удалось прочитать файл");
        return false;
    };
    const CityListSave saved = SaveCityListShared(ListLocation(program, {}), QStringLiteral("Cities.txt"),
                                                  Cities{{7, "Осло", ""}}, unreadable);
    QCOMPARE(saved.lines, -1);
    QCOMPARE(saved.error, QStringLiteral("Не удалось прочитать файл"));
    QCOMPARE(readAll(program + QStringLiteral("Cities.txt")), QByteArray("2|Тверь|\r\n"));
}

// The first save of a player whose program folder is read-only: the bundled list is what stands
// on disk, the player's copy is made (folder and all), and from then on it is the one read.
void TestCityListSave::playerCopyReadFirstAndWritten()
{
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/program/");
    const QString user = dir.path() + QStringLiteral("/home/data/Cities/");
    QVERIFY(QDir().mkpath(program));
    const QByteArray bundled = ansi(QStringLiteral("1|Рим|\r\n"));
    QVERIFY(writeAll(program + QStringLiteral("Cities.txt"), bundled));
    const ListLocation where(program, user);
    QCOMPARE(where.readPath(QStringLiteral("Cities.txt")), program + QStringLiteral("Cities.txt"));

    QCOMPARE(SaveCityListShared(where, QStringLiteral("Cities.txt"), Cities{{2, "Осло", ""}}, readSimple).lines, 2);
    QCOMPARE(where.readPath(QStringLiteral("Cities.txt")), user + QStringLiteral("Cities.txt"));
    QCOMPARE(SaveCityListShared(where, QStringLiteral("Cities.txt"), Cities{{3, "Тверь", ""}}, readSimple).lines, 3);
    QCOMPARE(readAll(user + QStringLiteral("Cities.txt")), ansi(QStringLiteral("1|Рим|\r\n2|Осло|\r\n3|Тверь|\r\n")));
    QCOMPARE(readAll(program + QStringLiteral("Cities.txt")), bundled);
    // A list the player never had a copy of is still the program's.
    QCOMPARE(where.readPath(QStringLiteral("Countries.txt")), program + QStringLiteral("Countries.txt"));
}

void TestCityListSave::programFolderUnderUsrIsNeverWritten()
{
    QTemporaryDir dir;
    QVERIFY(ListsBesideProgram(dir.path() + u'/', QStringLiteral("Cities.txt")));
    QVERIFY(!ListsBesideProgram(QStringLiteral("/usr/lib/games/cities/"), QStringLiteral("Cities.txt")));
    QVERIFY(!ListsBesideProgram(QStringLiteral("/usr/local/lib/cities/"), QStringLiteral("Cities.txt")));
    // A broken path is not taken for an install for every user.
    QVERIFY(ListsBesideProgram(dir.path() + QStringLiteral("/missing/"), QStringLiteral("Cities.txt")));
}

QTEST_GUILESS_MAIN(TestCityListSave)
#include "tst_citylistsave.moc"
