// What a window's box holds turned into a stored value: every refusal is a Failure with a
// message (never a crash), and what is accepted fits the column.
#include "FuzzInput.h"
#include "data/values/FieldText.h"
#include "platform/Failure.h"

#include <QDate>

#include <cmath>

using namespace brevandia;

namespace {

// Lets through two outcomes: a normal return, or a Failure whose description isn't empty. An
// exception of another type isn't caught here, so it leaves the fuzz target and ends the run as a
// finding. A FUZZ_EXPECT broken inside convert aborts at once, so the catch can't hide it.
template <typename Convert>
void refusedOrKept(Convert convert)
{
    try {
        convert();
    } catch (const Failure& failure) {
        FUZZ_EXPECT(!failure.description().isEmpty(), QStringLiteral("empty message"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = fuzz::text(data, size);
    const QString field = QStringLiteral("Campo");
    refusedOrKept([&] { (void)FieldText::key(typed, field); });
    refusedOrKept([&] {
        const QString iso = FieldText::isoDate(typed, field);
        // Qt parses the text again, so a day that doesn't exist, such as 2023-02-30, is caught
        // even though it has the ISO shape.
        FUZZ_EXPECT(QDate::fromString(iso, Qt::ISODate).isValid(), typed);
    });
    refusedOrKept([&] {
        const Amount amount = FieldText::amount(typed, field);
        FUZZ_EXPECT(amount.cents() >= -Amount::kMaxTypedCents &&
                        amount.cents() <= Amount::kMaxTypedCents,
                    typed);
    });
    refusedOrKept([&] {
        const QVariant hours = FieldText::hours(typed, field);
        // Null is an accepted result, so it skips showHours and the numeric check.
        if (hours.isNull())
            return;
        (void)FieldText::showHours(hours);
#ifdef BREVANDIA_FUZZ_STRICT_NUMBERS
        FUZZ_EXPECT(std::isfinite(hours.toDouble()) && hours.toDouble() >= 0, typed);
#endif
    });
    refusedOrKept([&] {
        const QVariant count = FieldText::wholeNumber(typed, field);
#ifdef BREVANDIA_FUZZ_STRICT_NUMBERS
        FUZZ_EXPECT(count.isNull() || count.toLongLong() >= 0, typed);
#else
        (void)count;
#endif
    });
    (void)FieldText::showHours(QVariant(typed));
    return 0;
}
