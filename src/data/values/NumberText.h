#pragma once

#include <QString>
#include <optional>

namespace brevandia {

// Plain numbers as the Italian regional settings read and write them: decimal comma, "." only
// between groups of three digits ("1.234,5", "150", "-7,25"). Odometer readings and the
// kilometres travelled are kept this way.
namespace NumberText {

// Nothing for an empty text or one that is not a number ("12.5", "abc", "1,2,3").
std::optional<double> parse(const QString& text);

// Without thousands separator, a decimal comma only when there is a fraction, up to 15
// significant digits: 120 gives "120", 100/3 gives "33,3333333333333".
QString show(double value);

} // namespace NumberText

} // namespace brevandia
