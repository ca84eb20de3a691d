/*
 * Checks an Italian codice fiscale and words the first problem it meets. The code is reduced to
 * capitals without blanks, then tested in a fixed order: length, kind of character at each place,
 * month letter, day, check character. The order matters, since the later steps index tables and
 * places without tests of their own. Nothing is kept between calls.
 */
#include "data/values/FiscalCode.h"

namespace brevandia {

namespace {

constexpr int kLength = 16;

// The value of each character at an odd position (first, third, ...): digits as the letters
// in the same place of the alphabet (0 as A, 1 as B, ...).
constexpr int kOddValues[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

// The letters that stand for the digits 0-9 where an omocodia replaced them.
const QString kOmocodia = QStringLiteral("LMNPQRSTUV");
const QString kMonths = QStringLiteral("ABCDEHLMPRST");

// Per position: true where a digit (or its omocodia letter) goes.
bool digitPlace(int index)
{
    // Counted from zero: 6 and 7 hold the year, 9 and 10 the day, 12 to 14 the town's digits.
    return index == 6 || index == 7 || index == 9 || index == 10 || index == 12 || index == 13 ||
           index == 14;
}

bool asciiLetter(QChar c) { return c >= QChar('A') && c <= QChar('Z'); }
bool asciiDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

// Reads "L5" as 0 and 5. A character that is neither a digit nor an omocodia letter gives -1, so
// its place must have been checked before.
int digitValue(QChar c)
{
    return asciiDigit(c) ? c.unicode() - '0' : static_cast<int>(kOmocodia.indexOf(c));
}

// Takes only 0-9 and A-Z: a small letter would fall outside 0-25 and read past the end of
// kOddValues.
int position(QChar c) // 0-25: digits as their value, letters by their place
{
    return asciiDigit(c) ? c.unicode() - '0' : c.unicode() - 'A';
}

} // namespace

namespace FiscalCode {

// Blanks inside the code go too, not just those around it: "rss mra" becomes "RSSMRA".
QString normalized(const QString& code)
{
    QString compact;
    for (const QChar c : code)
        if (!c.isSpace())
            compact += c;
    return compact.toUpper();
}

QChar checkCharacter(const QString& first15)
{
    // For "AB", A is first and takes 1 from the odd table, B is second and counts its own place,
    // 1; the sum 2 gives C.
    int sum = 0;
    for (int i = 0; i < 15 && i < first15.size(); ++i) {
        const int value = position(first15.at(i));
        // Positions counted from one: the first, third, ... take the odd table.
        sum += i % 2 == 0 ? kOddValues[value] : value;
    }
    return QChar('A' + sum % 26);
}

} // namespace FiscalCode

QString fiscalCodeProblem(const QString& code)
{
    const QString c = FiscalCode::normalized(code);
    if (c.isEmpty())
        return QStringLiteral("Il codice fiscale è vuoto.");
    if (c.size() != kLength)
        return QStringLiteral("Il codice fiscale deve avere 16 caratteri: \"%1\" ne ha %2.")
            .arg(c)
            .arg(c.size());
    for (int i = 0; i < kLength; ++i) {
        const QChar ch = c.at(i);
        if (!asciiLetter(ch) && !asciiDigit(ch))
            return QStringLiteral("Il codice fiscale contiene \"%1\" al %2° carattere: sono "
                                  "ammesse soltanto lettere e cifre.")
                .arg(ch)
                .arg(i + 1);
        if (digitPlace(i) && !asciiDigit(ch) && !kOmocodia.contains(ch))
            return QStringLiteral("Il codice fiscale ha la lettera \"%1\" al %2° carattere, dove "
                                  "va una cifra (o una delle lettere L M N P Q R S T U V che la "
                                  "sostituiscono).")
                .arg(ch)
                .arg(i + 1);
        if (!digitPlace(i) && !asciiLetter(ch))
            return QStringLiteral("Il codice fiscale ha la cifra \"%1\" al %2° carattere, dove va "
                                  "una lettera.")
                .arg(ch)
                .arg(i + 1);
    }
    if (!kMonths.contains(c.at(8)))
        return QStringLiteral("Il 9° carattere del codice fiscale, \"%1\", non è la lettera di un "
                              "mese (A B C D E H L M P R S T).")
            .arg(c.at(8));
    // Omocodia letters count as their digits, so "QM" is 41: the first of the month for a woman,
    // whose days have 40 added.
    const int day = digitValue(c.at(9)) * 10 + digitValue(c.at(10));
    if (day < 1 || (day > 31 && day < 41) || day > 71)
        return QStringLiteral("Il 10° e l'11° carattere del codice fiscale danno il giorno di "
                              "nascita %1, che non esiste (da 1 a 31, per le donne da 41 a 71).")
            .arg(day);
    const QChar expected = FiscalCode::checkCharacter(c.left(15));
    if (c.at(15) != expected)
        return QStringLiteral("L'ultimo carattere del codice fiscale, di controllo, è \"%1\", ma "
                              "i primi 15 caratteri danno \"%2\": controllare che siano scritti "
                              "bene.")
            .arg(c.at(15))
            .arg(expected);
    return QString();
}

} // namespace brevandia
