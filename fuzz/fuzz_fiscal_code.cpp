// A codice fiscale as typed, and a yearly closing's file as read back: a code that is accepted
// has 16 letters and digits and its own check character, and a change of that character is
// refused; the closing's reader never fails on any bytes, and what it accepts it writes again
// as the same last entry and hash.
#include "FuzzInput.h"
#include "data/readers/VolunteerClosing.h"
#include "data/values/FiscalCode.h"

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = fuzz::text(data, size);
    const QString problem = fiscalCodeProblem(typed);
    if (problem.isEmpty()) {
        const QString code = FiscalCode::normalized(typed);
        FUZZ_EXPECT(code.size() == 16, typed);
        FUZZ_EXPECT(FiscalCode::checkCharacter(code.left(15)) == code.at(15), typed);
        QString other = code;
        other[15] = QChar(code.at(15) == QChar('A') ? 'B' : 'A');
        FUZZ_EXPECT(!fiscalCodeProblem(other).isEmpty(), typed);
    }
    if (const std::optional<VolunteerClosing> closing =
            VolunteerClosings::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) {
        const std::optional<VolunteerClosing> again =
            VolunteerClosings::parse(VolunteerClosings::text(*closing));
        FUZZ_EXPECT(again.has_value(), typed);
        FUZZ_EXPECT(again->lastEntry == closing->lastEntry && again->lastHash == closing->lastHash,
                    typed);
    }
    return 0;
}
