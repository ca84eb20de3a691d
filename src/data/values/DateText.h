#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace brevandia {

// Dates as the user types and sees them ("05/03/2024", also "5/3/2024") and as the register
// stores the dates that lists order by (ISO "2024-03-05").
namespace DateText {

std::optional<QDate> parse(const QString& text);
QString show(const QDate& date);                 // dd/MM/yyyy
std::optional<QString> toIso(const QString& text); // nothing when not a date
// The stored ISO text shown as dd/MM/yyyy; a text that is not ISO comes back unchanged.
QString fromIso(const QString& iso);

} // namespace DateText

// Times of day typed as H:mm, H.mm or H:mm:ss.
namespace TimeText {

std::optional<QTime> parse(const QString& text);

} // namespace TimeText

} // namespace brevandia
