/*
 * Builds the Russian hint sentence from a letter, a count of free cities and an optional example,
 * choosing the noun and verb forms by the count's last digits.
 */
#include "core/hinttext.h"

namespace {

// The order matters: CitiesCount uses these values as indexes into its word forms.
enum class Plural { One, Few, Many };

// The last two digits decide the exceptions: 22 is Few, but 112 ends in 12 and is Many. Zero is
// Many as well.
Plural pluralOf(qint64 number)
{
    const qint64 lastTwo = number % 100;
    const qint64 last = number % 10;
    if (last == 1 && lastTwo != 11)
        return Plural::One;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return Plural::Few;
    return Plural::Many;
}

// "1 город", "2 города", "5 городов", "21 город", "11 городов".
QString CitiesCount(qint64 number)
{
    static const QString forms[] = {QStringLiteral("город"), QStringLiteral("города"), QStringLiteral("городов")};
    return GroupedNumber(number) + QLatin1Char(' ') + forms[int(pluralOf(number))];
}

}   // namespace

QString GroupedNumber(qint64 number)
{
    // The sign is taken off first so that only digits are counted; otherwise -123 would get a
    // space after its minus.
    const QString digits = QString::number(number < 0 ? -number : number);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits still to come divide into threes: for 1244 that is at i
        // = 1, with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x00A0);
        grouped += digits[i];
    }
    return number < 0 ? QLatin1Char('-') + grouped : grouped;
}

QString HintText(QStringView letter, qint64 freeCities, QStringView example)
{
    // The verb is singular only with One, so 21 takes "остался", while 11 and 0 take "осталось".
    const QString left = pluralOf(freeCities) == Plural::One ? QStringLiteral("остался") : QStringLiteral("осталось");
    const QString where = letter.isEmpty() ? QStringLiteral("Первый ход — любой город: в списке ")
                                           : QStringLiteral("На букву «") + letter.toString() + QStringLiteral("» ");
    QString text = where + left + QLatin1Char(' ') + CitiesCount(freeCities) + QLatin1Char('.');
    if (!example.isEmpty())
        text += QStringLiteral(" Например: ") + example.toString();
    return text;
}
