// Dates and times as typed: a date that is accepted is stored as ISO text and shows back as
// the same day; a time that is accepted is a valid time of day.
#include "FuzzInput.h"
#include "data/values/DateText.h"

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = fuzz::text(data, size);
    if (const std::optional<QDate> date = DateText::parse(typed)) {
        FUZZ_EXPECT(date->isValid(), typed);
        const std::optional<QString> iso = DateText::toIso(typed);
        FUZZ_EXPECT(iso.has_value(), typed);
        FUZZ_EXPECT(DateText::fromIso(*iso) == DateText::show(*date), typed);
        FUZZ_EXPECT(DateText::parse(DateText::show(*date)) == date, typed);
    } else {
        FUZZ_EXPECT(!DateText::toIso(typed), typed);
    }
    (void)DateText::fromIso(typed);
    if (const std::optional<QTime> time = TimeText::parse(typed))
        FUZZ_EXPECT(time->isValid(), typed);
    return 0;
}
