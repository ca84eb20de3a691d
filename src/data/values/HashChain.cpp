/*
 * Links entries into a chain of SHA-256 hashes. Each value becomes a kind letter and a text,
 * canonicalForm joins these with their lengths, and entryHash digests the result after the
 * previous entry's hash. Stored hashes depend on every byte written here, so a change of format,
 * even of a separator, makes entries already stored fail firstMismatch.
 */
#include "data/values/HashChain.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace brevandia::HashChain {

namespace {

// One value's kind letter and text: N for NULL, I for whole numbers, R for other numbers,
// T for texts (dates and times in ISO form), B for bytes.
std::pair<char, QByteArray> kindAndText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {'N', QByteArray()};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return {'I', value.toBool() ? "1" : "0"};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {'I', value.toString().toLatin1()};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // A whole double is written like an integer, so 3.0 and 3 hash alike. Below 9e15 a double
        // holds each whole number exactly and the cast cannot overflow.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9e15)
            return {'I', QByteArray::number(static_cast<qint64>(number))};
        // Seventeen significant digits tell any two doubles apart.
        return {'R', QByteArray::number(number, 'g', 17)};
    }
    case QMetaType::QDate:
        return {'T', value.toDate().toString(Qt::ISODate).toUtf8()};
    case QMetaType::QTime:
        return {'T', value.toTime().toString(Qt::ISODateWithMs).toUtf8()};
    case QMetaType::QDateTime:
        return {'T', value.toDateTime().toString(Qt::ISODateWithMs).toUtf8()};
    case QMetaType::QByteArray:
        return {'B', value.toByteArray()};
    default:
        return {'T', value.toString().toUtf8()};
    }
}

} // namespace

QString startHash()
{
    return QString(64, QChar('0'));
}

QByteArray canonicalForm(const QVariantList& values)
{
    QByteArray form;
    for (const QVariant& value : values) {
        const auto [kind, text] = kindAndText(value);
        // The values "ab", NULL and 3.0 give T2:ab;N0:;I1:3; where the length counts UTF-8 bytes,
        // not characters.
        form += kind;
        form += QByteArray::number(text.size());
        form += ':';
        form += text;
        form += ';';
    }
    return form;
}

QString entryHash(const QString& previousHash, const QVariantList& values)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previousHash.toLatin1());
    hash.addData(QByteArrayView("\n"));
    hash.addData(canonicalForm(values));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace brevandia::HashChain
