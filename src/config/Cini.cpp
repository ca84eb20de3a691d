#include "config/Cini.h"

#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QFile>
#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

namespace brevandia {

namespace {

// The profile reader hands back at most this many characters (a 100-character buffer).
constexpr int kMaxValueLength = 99;
const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");
const QByteArray kUtf16LeByteOrderMark("\xFF\xFE");
const QByteArray kUtf16BeByteOrderMark("\xFE\xFF");

// The lines of the file, as bytes; those of a UTF-16 file re-encoded as UTF-8.
struct IniFile
{
    bool exists = false;
    bool wide = false;
    bool utf8Mark = false; // it began with the UTF-8 byte-order mark
    QList<QByteArray> lines; // empty when the file cannot be read
};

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

template <typename Text>
Text trimBlanks(const Text& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray unquote(const QByteArray& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Blanks around the name asked for do not count, as they do not around the name in the file.
bool sameName(const QByteArray& inFile, const QString& asked, bool wide)
{
    const QString name = wide ? QString::fromUtf8(inFile) : QString::fromLatin1(inFile);
    return name.compare(trimBlanks(asked), Qt::CaseInsensitive) == 0;
}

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

// Splits on CRLF, LF or a CR alone, as the profile reader does; at least one line.
QList<QByteArray> splitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n')
            continue;
        lines.append(content.mid(start, i - start));
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.append(content.mid(start));
    return lines;
}

// A file saved as "Unicode" (UTF-16 with its byte-order mark) is turned into UTF-8 bytes,
// so that names are found in it as in the same text saved as ANSI.
QByteArray contentOf(const QByteArray& bytes, IniFile* ini)
{
    if (bytes.startsWith(kUtf8ByteOrderMark)) {
        ini->utf8Mark = true;
        return bytes.mid(kUtf8ByteOrderMark.size());
    }
    const bool little = bytes.startsWith(kUtf16LeByteOrderMark);
    if (!little && !bytes.startsWith(kUtf16BeByteOrderMark))
        return bytes;
    ini->wide = true;
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
    return text.toUtf8();
}

IniFile readIni(const QString& fileName)
{
    IniFile ini;
    QFile file(fileName);
    ini.exists = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    ini.lines = splitLines(contentOf(file.readAll(), &ini));
    return ini;
}

} // namespace

struct Cini::Held
{
    IniFile file;
};

void Cini::setFileName(const QString& name)
{
    fileName_ = trimSpaces(name);
    held_.reset();
}

void Cini::readOnce()
{
    held_ = std::make_shared<const Held>(Held{readIni(fileName_)});
}

void Cini::setApplicationKey(const QString& key)
{
    applicationKey_ = trimSpaces(key);
}

std::optional<QByteArray> Cini::rawValue(const QString& key, bool* wide) const
{
    const IniFile ini = held_ ? held_->file : readIni(fileName_);
    if (wide)
        *wide = ini.wide;
    bool inSection = false;
    bool sectionSeen = false;
    for (const QByteArray& line : ini.lines) {
        if (const std::optional<QByteArray> name = sectionName(line)) {
            if (inSection)
                return std::nullopt; // the first section of that name ends here
            inSection = !sectionSeen && sameName(*name, applicationKey_, ini.wide);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        if (sameName(trimBlanks(line.left(equals)), key, ini.wide))
            return unquote(trimBlanks(line.mid(equals + 1)));
    }
    return std::nullopt;
}

QString Cini::GetValue(const QString& key, const QString& defaultValue) const
{
    // Bytes are taken as one character each, as the 8-bit profile reader does; a UTF-16
    // file's characters one each too, as that reader hands them over.
    bool wide = false;
    const std::optional<QByteArray> raw = rawValue(key, &wide);
    const QString value = !raw ? defaultValue
                          : wide ? QString::fromUtf8(*raw)
                                 : QString::fromLatin1(*raw);
    const QString yielded = value.left(kMaxValueLength);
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
    const std::optional<QByteArray> raw = rawValue(key, nullptr);
    if (!raw)
        return std::nullopt;
    return QString::fromUtf8(*raw);
}

bool Cini::SetValue(const QString& key, const QString& value)
{
    try {
        SetValues({{key, value}});
    } catch (const Failure&) {
        return false;
    }
    return true;
}

bool Cini::SetText(const QString& key, const QString& value)
{
    try {
        SetTexts({{key, value}});
    } catch (const Failure&) {
        return false;
    }
    return true;
}

void Cini::SetTexts(const QList<std::pair<QString, QString>>& values)
{
    writeValues(values, true);
}

void Cini::SetValues(const QList<std::pair<QString, QString>>& values)
{
    writeValues(values, false);
}

namespace {

// Puts `key=value` into the section `section` of `lines`: in place of the key's first line, or
// after the section's last line that is not blank, or in a new section at the end.
void putValue(QList<QByteArray>& lines, const QString& section, const QString& key,
              const QString& value, bool utf8, bool wide)
{
    const QString name = trimBlanks(key);
    const QByteArray newLine = wide || utf8 ? (name + QChar('=') + value).toUtf8()
                                            : name.toLatin1() + '=' + value.toLatin1();
    qsizetype sectionStart = -1;
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const std::optional<QByteArray> found = sectionName(lines[i])) {
            if (sectionStart >= 0)
                break;
            if (sameName(*found, section, wide)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        const qsizetype equals = lines[i].indexOf('=');
        if (equals >= 0 && sameName(trimBlanks(lines[i].left(equals)), key, wide)) {
            lines[i] = newLine;
            insertAt = -1;
            break;
        }
        if (!trimBlanks(lines[i]).isEmpty())
            insertAt = i + 1;
    }
    if (sectionStart < 0) {
        lines.append(wide ? ('[' + section + ']').toUtf8() : '[' + section.toLatin1() + ']');
        lines.append(newLine);
    } else if (insertAt >= 0) {
        lines.insert(insertAt, newLine);
    }
}

} // namespace

void Cini::writeValues(const QList<std::pair<QString, QString>>& values, bool utf8)
{
    held_.reset(); // what is read next is the file as written
    const IniFile ini = readIni(fileName_);
    if (ini.exists && ini.lines.isEmpty())
        throw Failure(QStringLiteral("Il file di configurazione %1 non si può leggere: non viene "
                                     "riscritto.")
                          .arg(QDir::toNativeSeparators(fileName_)));
    QList<QByteArray> lines = ini.lines;
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const auto& [key, value] : values)
        putValue(lines, applicationKey_, key, value, utf8, ini.wide);

    QByteArray content;
    for (const QByteArray& line : std::as_const(lines))
        content += line + "\r\n";
    // A "Unicode" file stays one, as Notepad saved it; a UTF-8 mark stays too (without it,
    // what follows could read as another encoding).
    if (ini.utf8Mark) {
        content.prepend(kUtf8ByteOrderMark);
    } else if (ini.wide) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        content = kUtf16LeByteOrderMark + QByteArray(encoder.encode(QString::fromUtf8(content)));
    }
    // A new file holds the register's whereabouts: its owner's only. A file that was there
    // keeps its permissions.
    replaceFileAtomically(fileName_, content, FileAccess::AsBefore);
}

} // namespace brevandia
