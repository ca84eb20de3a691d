#pragma once

#include "data/values/Amount.h"

#include <QString>
#include <QVariant>

namespace brevandia {

// What a window's box holds, turned into the value the register stores. Each throws Failure
// with a message that names the box (its label as the user sees it) when the text does not fit.
namespace FieldText {

// A record key from a locked box ("12").
qint64 key(const QString& text, const QString& field);
// dd/mm/yyyy (or d/m/yyyy) to the stored ISO date.
QString isoDate(const QString& text, const QString& field);
// An Italian amount ("1.234,50") to cents.
Amount amount(const QString& text, const QString& field);
// Hours as an Italian number ("12", "12,5"); empty gives a null value. A point is refused:
// "8.30" may mean half past eight or 8,3 hours, "1.500" a thousand and a half.
QVariant hours(const QString& text, const QString& field);
// A whole count of ASCII digits ("3"); empty gives a null value.
QVariant wholeNumber(const QString& text, const QString& field);
// A time of day typed as H:mm, H.mm or H:mm:ss, returned as typed (trimmed).
QString time(const QString& text, const QString& field);

// A stored number of hours as the boxes show it ("12,5", "8").
QString showHours(const QVariant& stored);

} // namespace FieldText

} // namespace brevandia
