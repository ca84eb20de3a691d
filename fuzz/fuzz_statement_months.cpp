// The statement's "mese di" text from a period's number, description and picked months:
// never a crash, and nothing for a period number other than 1 to 5.
#include "FuzzInput.h"
#include "statement/StatementMonths.h"

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int number = int(int8_t(data[0]));
    const QList<QString> in = fuzz::fields(data + 1, size - 1, 3);
    const QString months = statementMonths(number, in[0], in[1], in[2]);
    if (number < 1 || number > 5)
        FUZZ_EXPECT(months.isEmpty(), QString::number(number));
    (void)statementMonths(number, in[0]);
    return 0;
}
