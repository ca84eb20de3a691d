/*
 * Turns the cells of a sheet into the bytes of a CSV field or an ODS table cell, appended to a
 * buffer the caller owns. Texts and integers are written straight into it. Decimals, money, dates
 * and hours go through textsOf, which keeps their finished bytes, CSV and ODS together, in a table
 * of 1024 slots; make runs only when the slot holds some other value. The table is changed without
 * a lock, so one CellBytes must not serve two threads at once. Separators between fields and rows
 * are left to the caller.
 */
#include "export/CellBytes.h"

#include "data/readers/SummaryTables.h"
#include "data/values/NumberText.h"

#include <cstring>

namespace brevandia {

namespace {

// Room for `more` bytes past the end of `out`, grown by doubling so that appends stay linear.
char* roomFor(QByteArray& out, qsizetype more)
{
    // The new bytes are uninitialised: the caller must fill them or cut them off, and the pointer
    // holds only until `out` grows again.
    const qsizetype size = out.size();
    if (out.capacity() - size < more)
        out.reserve(std::max(size + more, out.capacity() * 2));
    out.resize(size + more);
    return out.data() + size;
}

void appendBytes(QByteArray& out, const char* bytes, qsizetype size)
{
    std::memcpy(roomFor(out, size), bytes, size_t(size));
}

template <qsizetype N> void appendLiteral(QByteArray& out, const char (&literal)[N])
{
    appendBytes(out, literal, N - 1);
}

void appendInteger(QByteArray& out, qint64 value)
{
    // Digits come out last to first, so they are laid down from the end of the array. The longest
    // number, -9223372036854775808, takes 20 characters.
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    // The magnitude unsigned: the smallest qint64 has no positive counterpart.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = '-';
    appendBytes(out, at, end - at);
}

// A spreadsheet may take a text that begins with one of these for a formula; the callers put an
// apostrophe before it.
bool startsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@';
}

bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u';' || u == u'"' || u == u'\n' || u == u'\r')
            return true;
    }
    return false;
}

void appendCsvText(QByteArray& out, QStringView text)
{
    // The apostrophe goes inside the quotes and before the text: =A;"B" becomes "'=A;""B""".
    // Integer cells do not pass here, so a negative one keeps its bare sign.
    const bool quote = needsQuotes(text);
    if (quote)
        out.append('"');
    if (startsFormula(text))
        out.append('\'');
    appendUtf8(out, text, false, quote);
    if (quote)
        out.append('"');
}

QByteArray utf8Of(const QString& text, bool xml = false)
{
    QByteArray bytes;
    appendUtf8(bytes, text, xml);
    return bytes;
}

} // namespace

void appendUtf8(QByteArray& out, QStringView text, bool xml, bool doubleQuotes)
{
    const qsizetype count = text.size();
    const char16_t* from = text.utf16();
    // At most six bytes a code unit ("&quot;"; three for any character of the BMP).
    char* const start = roomFor(out, count * 6);
    auto* at = reinterpret_cast<unsigned char*>(start);
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = from[i];
        if (c < 0x80) {
            if (xml) {
                // As Qt's XML writer: markup as entities; tab, line feed and carriage return
                // as they are; other control characters, which XML cannot hold, left out.
                switch (c) {
                case u'<': std::memcpy(at, "&lt;", 4); at += 4; continue;
                case u'>': std::memcpy(at, "&gt;", 4); at += 4; continue;
                case u'&': std::memcpy(at, "&amp;", 5); at += 5; continue;
                case u'"': std::memcpy(at, "&quot;", 6); at += 6; continue;
                // These leave the switch and are written below as they are, while `continue` in
                // the cases above moves on to the next character.
                case u'\t': case u'\n': case u'\r': break;
                default:
                    if (c < 0x20)
                        continue;
                }
            } else if (doubleQuotes && c == u'"') {
                *at++ = '"';
            }
            *at++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *at++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(from[i + 1])) {
            // The pair is one character in four bytes; ++i steps over its second half.
            const char32_t code = QChar::surrogateToUcs4(c, from[++i]);
            *at++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *at++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *at++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *at++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            if (xml && c >= 0xFFFE)
                continue;
            if (QChar::isSurrogate(c)) {
                // Without its other half: a question mark, as QString::toUtf8 writes.
                *at++ = '?';
                continue;
            }
            *at++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    // Cuts off what the estimate of six bytes a unit left unused.
    out.resize(reinterpret_cast<char*>(at) - out.constData());
}

struct CellBytes::Texts
{
    QByteArray csv; // the field, which never needs quotes for these kinds
    QByteArray ods; // the whole element
};

// A slot starts as Empty, a kind that appendCsv and appendOds never look up, so a new slot cannot
// pass for a stored value with key 0.
struct CellBytes::Slot
{
    SheetCell::Kind kind = SheetCell::Kind::Empty;
    quint64 key = 0;
    Texts texts;
};

CellBytes::CellBytes() : slots_(std::make_unique<std::array<Slot, 1024>>()) {}

CellBytes::~CellBytes() = default;

CellBytes::Texts CellBytes::make(const SheetCell& cell)
{
    Texts texts;
    QByteArray& ods = texts.ods;
    QString display;
    // Each case leaves `ods` open inside its value attribute; the line after the switch closes the
    // attribute and adds the display text.
    switch (cell.kind) {
    case SheetCell::Kind::Decimal: {
        const QString value = QString::number(cell.decimal, 'g', 15);
        display = QString(value).replace(QChar('.'), QChar(','));
        texts.csv = NumberText::show(cell.decimal).toUtf8();
        ods = "<table:table-cell office:value-type=\"float\" office:value=\"" + utf8Of(value, true);
        break;
    }
    case SheetCell::Kind::Money: {
        const qint64 cents = cell.integer;
        const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
        display = Amount::fromCents(cents).text();
        // Without grouping, a negative amount of cents alone keeps its sign.
        const qint64 whole = cents / 100;
        // For -5 cents `whole` is 0 and has lost the sign, so it is put back: -0,05. For -150
        // cents `whole` is -1 and brings its own: -1,50.
        texts.csv = (cents < 0 && whole == 0 ? QByteArray("-") : QByteArray()) +
                    QByteArray::number(whole) + ',' +
                    QByteArray::number(magnitude % 100).rightJustified(2, '0');
        // The attribute takes a decimal point whatever the language: -5 cents gives -0.05.
        ods = "<table:table-cell table:style-name=\"ceuro\" office:value-type=\"float\" "
              "office:value=\"" +
              QByteArray(cents < 0 ? "-" : "") + QByteArray::number(magnitude / 100) + '.' +
              QByteArray::number(magnitude % 100).rightJustified(2, '0');
        break;
    }
    case SheetCell::Kind::Date:
        display = cell.date.toString(QStringLiteral("dd/MM/yyyy"));
        texts.csv = display.toUtf8();
        ods = "<table:table-cell table:style-name=\"cdata\" office:value-type=\"date\" "
              "office:date-value=\"" +
              utf8Of(cell.date.toString(Qt::ISODate), true);
        break;
    case SheetCell::Kind::Hours: {
        // A duration, so that a spreadsheet adds the hours up; shown as hours and minutes.
        const qint64 magnitude = cell.integer < 0 ? -cell.integer : cell.integer;
        display = hoursMinutesText(cell.integer);
        texts.csv = display.toUtf8();
        // The integer counts minutes: -90 gives -PT1H30M00S.
        ods = "<table:table-cell table:style-name=\"core\" office:value-type=\"time\" "
              "office:time-value=\"" +
              QByteArray(cell.integer < 0 ? "-" : "") + "PT" + QByteArray::number(magnitude / 60) +
              'H' + QByteArray::number(magnitude % 60).rightJustified(2, '0') + "M00S";
        break;
    }
    case SheetCell::Kind::Empty:
    case SheetCell::Kind::Text:
    case SheetCell::Kind::Integer:
        break;
    }
    ods += "\"><text:p>" + utf8Of(display, true) + "</text:p></table:table-cell>";
    return texts;
}

// The reference points into the table and its content holds only until another cell takes the same
// slot, so callers copy it at once.
const CellBytes::Texts& CellBytes::textsOf(const SheetCell& cell)
{
    quint64 key = 0;
    switch (cell.kind) {
    case SheetCell::Kind::Decimal:
        static_assert(sizeof(double) == sizeof(quint64));
        // The bits are the key, not the number: 0.0 and -0.0 are different keys, and a NaN matches
        // itself.
        std::memcpy(&key, &cell.decimal, sizeof key);
        break;
    case SheetCell::Kind::Date:
        key = quint64(cell.date.toJulianDay());
        break;
    default:
        key = quint64(cell.integer);
        break;
    }
    // A multiplicative hash of the value and its kind picks the slot.
    const quint64 mixed = (key ^ (quint64(cell.kind) << 56)) * 0x9E3779B97F4A7C15ull;
    // The top ten bits give 0 to 1023, so the shift and the size of the array must change
    // together.
    Slot& slot = (*slots_)[size_t(mixed >> 54)];
    // Values may share a slot, the later replacing the earlier. The kind is compared too: 90 is
    // 0,90 as Money but an hour and a half as Hours.
    if (slot.kind != cell.kind || slot.key != key) {
        slot.texts = make(cell);
        // Set after the texts, so that if make throws the slot still describes what it holds.
        slot.kind = cell.kind;
        slot.key = key;
    }
    return slot.texts;
}

void CellBytes::appendCsv(QByteArray& out, const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return;
    case SheetCell::Kind::Text:
        appendCsvText(out, cell.text);
        return;
    case SheetCell::Kind::Integer:
        appendInteger(out, cell.integer);
        return;
    default:
        out += textsOf(cell).csv;
    }
}

// The field's content before CSV quoting: a text keeps its apostrophe but gets no quotes around it
// and none doubled.
QString CellBytes::csvText(const SheetCell& cell)
{
    if (cell.kind == SheetCell::Kind::Text)
        return startsFormula(cell.text) ? QChar('\'') + cell.text : cell.text;
    QByteArray bytes;
    appendCsv(bytes, cell);
    return QString::fromUtf8(bytes);
}

void CellBytes::appendOds(QByteArray& out, const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        appendLiteral(out, "<table:table-cell/>");
        return;
    case SheetCell::Kind::Text:
        // No apostrophe here: the string type already tells a spreadsheet that "=A1" is text.
        appendLiteral(out, "<table:table-cell office:value-type=\"string\"><text:p>");
        appendUtf8(out, cell.text, true);
        appendLiteral(out, "</text:p></table:table-cell>");
        return;
    case SheetCell::Kind::Integer:
        appendLiteral(out, "<table:table-cell office:value-type=\"float\" office:value=\"");
        appendInteger(out, cell.integer);
        appendLiteral(out, "\"><text:p>");
        appendInteger(out, cell.integer);
        appendLiteral(out, "</text:p></table:table-cell>");
        return;
    default:
        out += textsOf(cell).ods;
    }
}

} // namespace brevandia
