// The aliases file: its lines read as the other list files are, and a typed spelling answered
// with the listed city's name however the player writes it.

#include "core/cityaliases.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Windows1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// The file as the generator writes it: a comment first, CR LF, Windows-1251.
const QString kFile = QStringLiteral(
    "; Написания городов: вариант|город из списка\r\n"
    "Алма-Ата|Алматы\r\n"
    "Анталья|Анталия\r\n"
    "Тель-Авив-Яффо|Тель-Авив\r\n"
    "Ханты Мансийск|Ханты-Мансийск\r\n"   // the same name by FoldCityName: no alias
    "Пхеньян|Пхеньян\r\n"                 // its own name: no alias
    "Алма-Ата|Астана\r\n");               // a second line for one alias: the first counts

} // namespace

class TestCityAliases : public QObject {
    Q_OBJECT
private slots:
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("city");
        QTest::newRow("plain") << "Алма-Ата|Алматы" << true << "Алма-Ата" << "Алматы";
        QTest::newRow("spaces, tab and a run of separators")
            << "  Анталья \t|| Анталия  " << true << "Анталья" << "Анталия";
        QTest::newRow("a third field is not read") << "Алма-Ата|Алматы|Казахстан" << true << "Алма-Ата" << "Алматы";
        QTest::newRow("control character inside a name")
            << QStringLiteral("Алма\u0001Ата|Алматы") << true << "Алма Ата" << "Алматы";
        QTest::newRow("comment") << ";Алма-Ата|Алматы" << false << "" << "";
        QTest::newRow("comment after spaces") << "   *Алма-Ата|Алматы" << false << "" << "";
        QTest::newRow("alias only") << "Алма-Ата|" << false << "" << "";
        QTest::newRow("city only") << "|Алматы" << false << "" << "";
        QTest::newRow("separators only") << " | \t | " << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("a name of control characters") << QStringLiteral("\u0002\u0003|Алматы") << false << "" << "";
    }
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, taken);
        QFETCH(QString, alias);
        QFETCH(QString, city);
        QString gotAlias = QStringLiteral("untouched");
        QString gotCity = QStringLiteral("untouched");
        QCOMPARE(ParseAliasLine(line, &gotAlias, &gotCity), taken);
        QCOMPARE(gotAlias, taken ? alias : QStringLiteral("untouched"));
        QCOMPARE(gotCity, taken ? city : QStringLiteral("untouched"));
    }

    // The typed word is compared as the game compares city names: case, Ё and every run of
    // hyphens and spaces do not matter; the answer is the listed name as the file writes it.
    void listedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("listed");
        QTest::newRow("as written; its second line does not count") << "Алма-Ата" << "Алматы";
        QTest::newRow("other case, space for the hyphen") << "алма ата" << "Алматы";
        QTest::newRow("double hyphen and outer spaces") << " АЛМА--АТА " << "Алматы";
        QTest::newRow("spaces for the hyphens") << "тель авив  яффо" << "Тель-Авив";
        QTest::newRow("a line that only spaced the city's own name") << "Ханты-Мансийск" << "";
        QTest::newRow("the same, typed as that line writes it") << "Ханты Мансийск" << "";
        QTest::newRow("the listed name itself") << "Алматы" << "";
        QTest::newRow("a city that is its own alias") << "Пхеньян" << "";
        QTest::newRow("unknown") << "Алма" << "";
        QTest::newRow("empty") << "" << "";
    }
    void listedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, listed);
        CityAliases aliases;
        aliases.setFileBytes(Windows1251(kFile));
        QCOMPARE(aliases.count(), 3);
        QCOMPARE(aliases.listedName(typed), listed);
    }

    // A file in any of the encodings the list files may have reads alike; one with broken lines
    // keeps the good ones.
    void fileForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("Windows-1251, CR LF") << Windows1251(kFile) << 3;
        QTest::newRow("UTF-8 with a mark, LF")
            << QByteArray("\xEF\xBB\xBF") + kFile.toUtf8().replace("\r\n", "\n") << 3;
        QTest::newRow("UTF-16 LE with a mark")
            << QByteArray("\xFF\xFE")
                   + QByteArray(reinterpret_cast<const char*>(kFile.utf16()), kFile.size() * 2)
            << 3;
        QTest::newRow("broken lines between good ones")
            << Windows1251(QStringLiteral("|||\r\nАлма-Ата\r\n\x01\x02|\x7f\r\nАлма-Ата|Алматы\r\n"))
                   + QByteArray("\xff\xfe\xfd|\r\n") + Windows1251(QStringLiteral("Анталья|Анталия"))
            << 2;
        // The text ends at a NUL, as every list file's does.
        QTest::newRow("NUL in the middle")
            << Windows1251(QStringLiteral("Алма-Ата|Алматы\r\nАнталья|")) + QByteArray(1, '\0')
                   + Windows1251(QStringLiteral("Анталия\r\n"))
            << 1;
        QTest::newRow("empty file") << QByteArray() << 0;
    }
    void fileForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        CityAliases aliases;
        aliases.setFileBytes(bytes);
        QCOMPARE(aliases.count(), count);
        if (count > 0)
            QCOMPARE(aliases.listedName(QStringLiteral("алма-ата")), QStringLiteral("Алматы"));
        if (count > 1)
            QCOMPARE(aliases.listedName(QStringLiteral("Анталья")), QStringLiteral("Анталия"));
    }

    // Loading replaces what was there. A missing file is no aliases and no error; a file that
    // cannot be read is no aliases and says why.
    void load()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("CityAliases.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(Windows1251(kFile)) > 0);
        file.close();

        CityAliases aliases;
        QString error = QStringLiteral("stale");
        QVERIFY(aliases.load(path, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(aliases.listedName(QStringLiteral("Анталья")), QStringLiteral("Анталия"));

        QVERIFY(aliases.load(dir.filePath(QStringLiteral("none.txt")), &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(aliases.count(), 0);

        QVERIFY(aliases.load(path, &error));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
        QVERIFY(!aliases.load(dir.filePath(QStringLiteral("folder.txt")), &error));
        QVERIFY(error.contains(QStringLiteral("folder.txt")));
        QCOMPARE(aliases.count(), 0);
        QCOMPARE(aliases.listedName(QStringLiteral("Анталья")), QString());
    }

    // add() keeps the first city of an alias and refuses what names no other city.
    void add()
    {
        CityAliases aliases;
        QVERIFY(aliases.add(QStringLiteral("Алма-Ата"), QStringLiteral("Алматы")));
        QVERIFY(!aliases.add(QStringLiteral("алма ата"), QStringLiteral("Астана")));
        QVERIFY(!aliases.add(QStringLiteral("Орел"), QStringLiteral("Орёл")));
        QVERIFY(!aliases.add(QString(), QStringLiteral("Алматы")));
        QVERIFY(!aliases.add(QStringLiteral("Алматы"), QStringLiteral(" - ")));
        QCOMPARE(aliases.count(), 1);
        QCOMPARE(aliases.listedName(QStringLiteral("Алма-Ата")), QStringLiteral("Алматы"));
        aliases.clear();
        QCOMPARE(aliases.listedName(QStringLiteral("Алма-Ата")), QString());
    }
};

QTEST_APPLESS_MAIN(TestCityAliases)
#include "tst_cityaliases.moc"
