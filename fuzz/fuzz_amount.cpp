// Amount::parse and Amount::text: a typed amount is within the typed range and reads back the
// same from its text; any stored integer shows, and reads back when it is in the range.
#include "FuzzInput.h"
#include "data/values/Amount.h"

using brevandia::Amount;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = fuzz::text(data, size);
    if (const std::optional<Amount> amount = Amount::parse(typed)) {
        FUZZ_EXPECT(amount->cents() >= -Amount::kMaxTypedCents &&
                        amount->cents() <= Amount::kMaxTypedCents,
                    typed);
        const std::optional<Amount> back = Amount::parse(amount->text());
        FUZZ_EXPECT(back && *back == *amount, typed + QStringLiteral(" -> ") + amount->text());
    }

    if (size >= sizeof(qint64)) {
        qint64 cents = 0;
        std::memcpy(&cents, data, sizeof cents);
        const Amount stored = Amount::fromCents(cents);
        const std::optional<Amount> back = Amount::parse(stored.text());
        if (cents >= -Amount::kMaxTypedCents && cents <= Amount::kMaxTypedCents)
            FUZZ_EXPECT(back && *back == stored, stored.text());
        else
            FUZZ_EXPECT(!back, stored.text());
        Amount total = stored;
        total += stored; // a sum of stored values never overflows

        double value = 0;
        std::memcpy(&value, data, sizeof value);
        (void)Amount::fromDouble(value).text();
    }
    return 0;
}
