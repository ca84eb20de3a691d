// Plain numbers (odometer readings): an accepted number is finite and reads back from the
// text it is shown with, to the 15 digits shown.
#include "FuzzInput.h"
#include "data/values/NumberText.h"

#include <cmath>

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = fuzz::text(data, size);
    if (const std::optional<double> value = NumberText::parse(typed)) {
        FUZZ_EXPECT(std::isfinite(*value), typed);
        const QString shown = NumberText::show(*value);
        const std::optional<double> back = NumberText::parse(shown);
        FUZZ_EXPECT(back.has_value(), typed + QStringLiteral(" -> ") + shown);
        FUZZ_EXPECT(std::fabs(*back - *value) <= std::fabs(*value) * 1e-14,
                    typed + QStringLiteral(" -> ") + shown);
    }
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        (void)NumberText::show(value);
    }
    return 0;
}
