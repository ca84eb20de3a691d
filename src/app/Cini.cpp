/*
 * Reads and writes the keys of one section of an ini file, both chosen beforehand through the
 * setters. Nothing is cached: each call reads the file again through readLines, so a change on
 * disk is seen at the next call. GetValue and GetText share rawValue but decode its bytes
 * differently and answer differently for a missing key. SetValue works on the first section of the
 * name, replaces the first line with the key or adds one, and writes the whole file back.
 */
#include "app/Cini.h"

#include <QFile>
#include <QSaveFile>

namespace brevandia {

namespace {

// The profile reader hands back at most this many characters (a 100-character buffer).
constexpr int kMaxValueLength = 99;
const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QChar(' '))
        ++begin;
    while (end > begin && text[end - 1] == QChar(' '))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray trimBlanks(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

// The length test keeps a lone quote from counting as both ends. rawValue trims before calling
// this, so blanks inside the quotes survive.
QByteArray unquote(const QByteArray& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool sameName(const QByteArray& a, const QString& b)
{
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Text after the closing bracket is dropped, so "[ db_remoto ] x" names db_remoto. A line without
// a closing bracket counts as an ordinary line.
std::optional<QByteArray> sectionName(const QByteArray& line)
{
    const QByteArray trimmed = trimBlanks(line);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(trimmed.mid(1, close - 1));
}

QList<QByteArray> readLines(const QString& fileName, bool* exists = nullptr)
{
    QFile file(fileName);
    // Lets SetValue tell a missing file from one that can't be opened, as both give an empty list.
    // An empty file gives a list of one empty line instead.
    if (exists)
        *exists = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray content = file.readAll();
    if (content.startsWith(kUtf8ByteOrderMark))
        content.remove(0, kUtf8ByteOrderMark.size());
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

void Cini::setFileName(const QString& name)
{
    fileName_ = trimSpaces(name);
}

void Cini::setApplicationKey(const QString& key)
{
    applicationKey_ = trimSpaces(key);
}

std::optional<QByteArray> Cini::rawValue(const QString& key) const
{
    bool inSection = false;
    bool sectionSeen = false;
    for (const QByteArray& line : readLines(fileName_)) {
        if (const std::optional<QByteArray> name = sectionName(line)) {
            if (inSection)
                return std::nullopt; // the first section of that name ends here
            inSection = !sectionSeen && sameName(*name, applicationKey_);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        if (sameName(trimBlanks(line.left(equals)), key))
            return unquote(trimBlanks(line.mid(equals + 1)));
    }
    return std::nullopt;
}

QString Cini::GetValue(const QString& key, const QString& defaultValue) const
{
    // Bytes are taken as one character each, as the 8-bit profile reader does.
    const std::optional<QByteArray> raw = rawValue(key);
    // The cut comes before trimming, so leading blanks kept by quotes use up part of the 99
    // characters. An empty value gives "Error" even when a default was passed, while a value of
    // quoted blanks passes this test and comes back empty.
    const QString yielded =
        (raw ? QString::fromLatin1(*raw) : defaultValue).left(kMaxValueLength);
    if (yielded.isEmpty())
        return QStringLiteral("Error");
    QString cleaned;
    for (const QChar c : trimSpaces(yielded))
        if (c.unicode() >= 32 && c.unicode() <= 126)
            cleaned.append(c);
    return cleaned;
}

std::optional<QString> Cini::GetText(const QString& key) const
{
    const std::optional<QByteArray> raw = rawValue(key);
    if (!raw)
        return std::nullopt;
    return QString::fromUtf8(*raw);
}

bool Cini::SetValue(const QString& key, const QString& value)
{
    bool exists = false;
    QList<QByteArray> lines = readLines(fileName_, &exists);
    if (exists && lines.isEmpty())
        return false; // present but unreadable: never overwrite what we could not read
    // A file ending in a line break splits into a last empty piece; if it stayed, each save would
    // add a blank line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    const QByteArray newLine = key.toLatin1() + '=' + value.toLatin1();
    qsizetype sectionStart = -1;
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const std::optional<QByteArray> name = sectionName(lines[i])) {
            if (sectionStart >= 0)
                break;
            if (sameName(*name, applicationKey_)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        const qsizetype equals = lines[i].indexOf('=');
        if (equals >= 0 && sameName(trimBlanks(lines[i].left(equals)), key)) {
            lines[i] = newLine;
            insertAt = -1;
            break;
        }
        // Moves the insertion point past the last non-blank line of the section. With "[a]",
        // "k=1", "" and "[b]" at 0 to 3 it ends at 2, so a new key lands before the blank line.
        if (!trimBlanks(lines[i]).isEmpty())
            insertAt = i + 1;
    }
    if (sectionStart < 0) {
        lines.append('[' + applicationKey_.toLatin1() + ']');
        lines.append(newLine);
    } else if (insertAt >= 0) {
        lines.insert(insertAt, newLine);
    }

    // The old file is replaced only in commit, so a write that fails leaves it as it was.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& line : std::as_const(lines))
        file.write(line + "\r\n");
    return file.commit();
}

} // namespace brevandia
