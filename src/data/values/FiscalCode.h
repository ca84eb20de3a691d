#pragma once

#include <QString>

namespace brevandia {

// The Italian codice fiscale of a person: 16 characters, six letters of surname and name, the
// year's two digits, the month's letter, the day's two digits, the town's letter and three
// digits, and a check letter computed from the other fifteen. Where two people would share a
// code, the digits are replaced from the right by letters (omocodia: 0-9 as L M N P Q R S T U
// V); such a code is as valid as the first.
namespace FiscalCode {

// The code as the register stores it: blanks around it dropped, capital letters.
QString normalized(const QString& code);

// The check letter of the first fifteen characters of a code (already normalized).
QChar checkCharacter(const QString& first15);

} // namespace FiscalCode

// Empty when `code` (any case, blanks around it) is a valid codice fiscale; otherwise an
// Italian sentence that names what is wrong: its length, the character at a position where a
// letter or a digit belongs, or the check character and the one expected.
QString fiscalCodeProblem(const QString& code);

} // namespace brevandia
