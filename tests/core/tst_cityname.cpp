// The shared name rules: when two names are one city, and what a stored name or note may hold.

#include "core/cityname.h"
#include "core/memtable.h"

#include <QTest>

// Checks the shared city name functions against tables of cases: whether two names are one city,
// whether a name starts with a typed prefix, and what text is fit to store. Qt Test calls a slot
// ending in _data first, then runs the slot of the same name once for each row. Comparison, folded
// form and hash are tested together, because an index keyed by the hash misses cities as soon as
// the three disagree. The slots share no state, so a new case is just another row.
class TestCityName : public QObject {
    Q_OBJECT
private slots:
    void sameCity_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case") << "москва" << "МОСКВА" << true;
        QTest::newRow("yo read as ye") << "Орел" << "Орёл" << true;
        // Yo folds to ye in both cases, yet the names still differ: one ends in a soft sign, the
        // other in a hard sign.
        QTest::newRow("capital yo") << "ЁЛЕНЬ" << "еленъ" << false;
        QTest::newRow("capital yo as ye") << "Ёлкино" << "елкино" << true;
        QTest::newRow("space for hyphen") << "Ростов на Дону" << "Ростов-на-Дону" << true;
        QTest::newRow("hyphen for space") << "Пунта-Аренас" << "Пунта Аренас" << true;
        // A whole run of separators counts as one, so space, hyphen, hyphen, space equals a single
        // hyphen.
        QTest::newRow("runs of separators") << "Санта -- Клара" << "Санта-Клара" << true;
        QTest::newRow("en dash") << "Санта–Клара" << "Санта-Клара" << true;
        QTest::newRow("separators at the ends") << " -Тверь- " << "Тверь" << true;
        QTest::newRow("separator is not nothing") << "Санта Клара" << "Сантаклара" << false;
        QTest::newRow("other letters differ") << "Орел" << "Орал" << false;
        QTest::newRow("i is not short i") << "Иошкар" << "Йошкар" << false;
        QTest::newRow("latin case") << "Paris" << "PARIS" << true;
        // One Latin look-alike inside a Cyrillic word is enough to make another name, since
        // folding does not merge scripts.
        QTest::newRow("latin e is not cyrillic e") << "Гренoбль" << "Гренобль" << false;
    }
    void sameCity()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SameCityName(a, b), same);
        // Checked for the false rows too, so the folded forms may not merge names that the
        // comparison keeps apart. The hash is compared for equal names only, as different names
        // may collide.
        QCOMPARE(FoldCityName(a) == FoldCityName(b), same);
        // An index keyed by the hash finds every name that is the same city.
        if (same)
            QCOMPARE(FoldedCityNameHash(a), FoldedCityNameHash(b));
    }

    void startsWith_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("starts");
        QTest::newRow("plain") << "Орёл" << "Ор" << true;
        QTest::newRow("ye for yo") << "Орёл" << "орел" << true;
        QTest::newRow("whole name") << "Тула" << "тула" << true;
        QTest::newRow("longer than the name") << "Тула" << "тулас" << false;
        QTest::newRow("space for hyphen") << "Ростов-на-Дону" << "ростов на" << true;
        // A separator typed at the end must be met by one in the name: the hyphen after Ростов
        // answers the space.
        QTest::newRow("trailing space asks for a separator") << "Ростов-на-Дону" << "Ростов " << true;
        QTest::newRow("trailing space, none follows") << "Ростовка" << "Ростов " << false;
        QTest::newRow("trailing space after the whole name") << "Тула" << "Тула " << false;
        QTest::newRow("leading separators read as nothing") << "Тула" << " -ту" << true;
        QTest::newRow("empty prefix") << "Тула" << "" << true;
        // With nothing but separators there is no letter for them to follow, so this acts as the
        // empty prefix and does not ask for a separator.
        QTest::newRow("separators only") << "Тула" << " - " << true;
        QTest::newRow("other letter") << "Тула" << "тв" << false;
    }
    void startsWith()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(bool, starts);
        QCOMPARE(CityNameStartsWith(name, prefix), starts);
    }

    void hashFollowsCaseInsensitiveEquality()
    {
        // Every letter of the scripts the lists use: names equal ignoring case hash alike, so an
        // index keyed by the folded form also serves lookups that ignore case only.
        for (char32_t c = 0x20; c < 0x600; ++c) {
            if (!QChar(c).isLetter())
                continue;
            const QString name = QStringLiteral("а") + QChar(c) + QStringLiteral("б");
            // Some case mappings change the length, as ß becomes SS in upper case. The hash is
            // therefore required to match only where the comparison itself calls the two names
            // equal.
            for (const QString& other : {name.toUpper(), name.toLower(), name.toCaseFolded()})
                if (SameTextIgnoringCase(name, other))
                    QVERIFY2(FoldedCityNameHash(name) == FoldedCityNameHash(other), qPrintable(other));
        }
    }

    void foldedFormIsStable()
    {
        QCOMPARE(FoldCityName(u"Ростов-на-Дону"), QStringLiteral("ростов на дону"));
        // Folding a folded name changes nothing, so stored keys can safely be folded again.
        QCOMPARE(FoldCityName(FoldCityName(u"  Орёл — Южный ")), FoldCityName(u"орел южный"));
        QCOMPARE(FoldCityName(u" - "), QString());
    }

    void cleanStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Москва" << "Москва";
        QTest::newRow("ends trimmed") << "  Зюзино \t" << "Зюзино";
        QTest::newRow("line feed") << "Нью\nЙорк" << "Нью Йорк";
        // Each control character becomes its own space, so CR LF leaves two; runs are not
        // collapsed.
        QTest::newRow("cr lf") << "а\r\nб" << "а  б";
        QTest::newRow("tab and bar") << "нью|йорк\tсити" << "нью йорк сити";
        QTest::newRow("del") << QString("а") + QChar(0x7F) + "б" << "а б";
        QTest::newRow("line separator") << QString("а") + QChar(0x2028) + "б" + QChar(0x2029) << "а б";
        QTest::newRow("only controls") << "\r\n|\t" << "";
        QTest::newRow("inner spaces kept") << "Санта  Клара" << "Санта  Клара";
        // Only ordinary blanks are trimmed at the ends; a no-break space stays even as the first
        // character.
        QTest::newRow("no-break space kept") << "\u00A0Тула" << "\u00A0Тула";
        QTest::newRow("vertical tab and form feed") << "а\vб\fв" << "а б в";
    }
    void cleanStoredText()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(CleanStoredText(text), stored);
        // The overload taking a view must give the same result as the one taking a string.
        QCOMPARE(CleanStoredText(QStringView(text)), stored);
    }

    void longTextIsNotCut()
    {
        const QString longName = QString(300, u'ж');
        QCOMPARE(CleanStoredText(longName), longName);
        QCOMPARE(CleanStoredText(QStringView(longName)), longName);
    }

    void cleanTextIsNotCopied()
    {
        const QString name = QString::fromUtf16(u"Москва");   // on the heap, as a loaded name is
        QVERIFY(CleanStoredText(name).isSharedWith(name));
        // The text is equal to name here, but the buffer is another one: isSharedWith compares
        // storage, not characters.
        QVERIFY(!CleanStoredText(QStringLiteral(" Москва")).isSharedWith(name));
    }
};

QTEST_APPLESS_MAIN(TestCityName)
#include "tst_cityname.moc"
