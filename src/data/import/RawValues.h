#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace brevandia::import {

// The canonical texts of Access's fixed-size values, from their stored little-endian bytes.
// Nothing when the bytes are not the size of the kind.
namespace RawValues {

std::optional<QString> byteText(const QByteArray& raw);
std::optional<QString> int16Text(const QByteArray& raw);
std::optional<QString> int32Text(const QByteArray& raw);
std::optional<QString> singleText(const QByteArray& raw);   // shortest text of the float
std::optional<QString> doubleText(const QByteArray& raw);   // shortest text of the double
std::optional<QString> currencyText(const QByteArray& raw); // ten-thousandths: "6.2300"
// Days since 30/12/1899 with the time as the day's fraction: "2015-06-24 00:00:00". Nothing
// outside the years Access can hold (100 to 9999) or for a value that is not a number.
std::optional<QString> dateTimeText(const QByteArray& raw);

} // namespace RawValues

} // namespace brevandia::import
