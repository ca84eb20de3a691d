#pragma once

#include <QDate>
#include <optional>
#include <utility>

namespace brevandia {

class Dialogs;

// The first and last day a certificate covers, asked in two input boxes that propose `from`
// and `to`. Nothing on Annulla, or after a warning when a text is no date or the last day
// comes before the first.
std::optional<std::pair<QDate, QDate>> askCertificateDates(Dialogs& dialogs, const QDate& from,
                                                           const QDate& to);

} // namespace brevandia
