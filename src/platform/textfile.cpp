#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char* const kAnsiCodePage = "windows-1251";

QString describe(const QString& action, const QString& path, const QString& reason)
{
    return QStringLiteral("%1 \"%2\": %3").arg(action, QDir::toNativeSeparators(path), reason);
}

// The UTF-16 decoder passes a lone surrogate through, but no file encoding can write one back:
// it becomes U+FFFD, as every other malformed sequence does, so a save keeps what was read.
QString replaceLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

bool startsWithBytes(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

// Whether DecodeText would take the first bytes for a byte-order mark.
bool startsWithByteOrderMark(const QByteArray& bytes)
{
    return startsWithBytes(bytes, {0xFF, 0xFE}) || startsWithBytes(bytes, {0xFE, 0xFF})
        || startsWithBytes(bytes, {0xEF, 0xBB, 0xBF});
}

} // namespace

QString DecodeText(const QByteArray& bytes)
{
    const auto startsWith = [&](std::initializer_list<unsigned char> mark) { return startsWithBytes(bytes, mark); };
    QString text;
    if (startsWith({0xFF, 0xFE})) {
        text = replaceLoneSurrogates(QStringDecoder(QStringConverter::Utf16LE).decode(QByteArrayView(bytes).sliced(2)));
    } else if (startsWith({0xFE, 0xFF})) {
        text = replaceLoneSurrogates(QStringDecoder(QStringConverter::Utf16BE).decode(QByteArrayView(bytes).sliced(2)));
    } else if (startsWith({0xEF, 0xBB, 0xBF})) {
        text = QStringDecoder(QStringConverter::Utf8).decode(QByteArrayView(bytes).sliced(3));
    } else {
        QStringDecoder ansi(kAnsiCodePage);
        text = ansi.isValid() ? ansi.decode(bytes) : QString::fromLatin1(bytes);
    }
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

bool ReadTextLines(const QString& path, QStringList* lines, QString* error)
{
    lines->clear();
    const QString action = QStringLiteral("Не удалось прочитать файл");
    if (QFileInfo(path).isDir()) {
        *error = describe(action, path, QStringLiteral("это папка, а не файл"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = describe(action, path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = describe(action, path, file.errorString());
        return false;
    }
    *lines = SplitLines(DecodeText(bytes));
    error->clear();
    return true;
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error)
{
    qsizetype length = 0;
    for (const QString& line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }

    QStringEncoder ansi(kAnsiCodePage);
    QByteArray bytes = ansi.encode(text);
    // A text that begins "яю", "юя" or "п»ї" is in Windows-1251 the bytes of a byte-order mark and
    // would read back as UTF-16 or UTF-8.
    if (ansi.hasError() || !ansi.isValid() || startsWithByteOrderMark(bytes)) {
        // Windows-1251 would destroy or misread some character: keep every one in UTF-8 with a mark.
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }

    const QString action = QStringLiteral("Не удалось записать файл");
    // Unbuffered: QSaveFile::commit() ignores a failing final flush and would put a cut file in
    // place. A short write (disk full) gives its reason only when the rest is tried again.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = describe(action, path, file.errorString());
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != bytes.size() || !file.commit()) {
        *error = describe(action, path, file.errorString());
        file.cancelWriting();
        return false;
    }
    error->clear();
    return true;
}
