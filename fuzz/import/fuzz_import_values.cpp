// Feeds arbitrary bytes to the reader's conversions: the file header check, the texts made
// from stored bytes, and every (kind, form) conversion. Crashes, sanitizer reports and
// broken promises (a refusal without a reason, an amount that is not whole cents) are faults.
#include "data/import/JetHeader.h"
#include "data/import/RawValues.h"
#include "data/import/ValueConversion.h"

#include <QDate>

#include <cstdint>
#include <cstdlib>

using namespace brevandia::import;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const auto kind = static_cast<ColumnKind>(data[0] % 7);
    const auto form = static_cast<TargetForm>(data[1] % 8);

    inspectJetHeader(input);
    const std::optional<QString> raw[] = {
        RawValues::byteText(input.left(1)),     RawValues::int16Text(input.left(2)),
        RawValues::int32Text(input.left(4)),    RawValues::singleText(input.left(4)),
        RawValues::doubleText(input.left(8)),   RawValues::currencyText(input.left(8)),
        RawValues::dateTimeText(input.left(8))};
    // What the reader gives for the kind, then the free text of the input.
    for (const QString& text : {raw[data[0] % 7].value_or(QString()), QString::fromUtf8(input)}) {
        const Conversion result = convertValue(kind, SourceValue::of(text), form);
        if (!result.ok && result.problem.isEmpty())
            std::abort();
        if (result.ok && form == TargetForm::Amount && !result.value.isNull() &&
            result.value.typeId() != QMetaType::LongLong)
            std::abort();
        if (result.ok && form == TargetForm::IsoDate && !result.value.isNull() &&
            !QDate::fromString(result.value.toString(), Qt::ISODate).isValid())
            std::abort();
    }
    return 0;
}
