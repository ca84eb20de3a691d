// The period a label stands for: one of the five list entries or nothing, its number 1 to 5,
// and a label refused by the one is refused with a message by the other.
#include "FuzzInput.h"
#include "data/tables/PeriodTable.h"
#include "platform/Failure.h"

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString label = fuzz::text(data, size);
    const std::optional<int> number = PeriodTable::periodNumber(label);
    if (number) {
        FUZZ_EXPECT(*number >= 1 && *number <= 5, label);
        const QString entry = PeriodTable::requireLabel(label);
        FUZZ_EXPECT(PeriodTable::labels().contains(entry), label);
        FUZZ_EXPECT(PeriodTable::periodNumber(entry) == number, label);
#ifdef BREVANDIA_FUZZ_STRICT_NUMBERS
        FUZZ_EXPECT(entry.at(0) >= QChar('1') && entry.at(0) <= QChar('5'), label);
#endif
    } else {
        try {
            (void)PeriodTable::requireLabel(label);
            FUZZ_EXPECT(false, label);
        } catch (const Failure& failure) {
            FUZZ_EXPECT(!failure.description().isEmpty(), label);
        }
    }
    return 0;
}
