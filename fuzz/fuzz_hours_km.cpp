// The hours and reimbursement rule and the kilometres travelled: any two texts give minutes
// within a day, an amount between 0 and the flat 40 euros, and a kilometre total that reads
// back as a number.
#include "FuzzInput.h"
#include "data/values/NumberText.h"
#include "ria/RefundRule.h"

#include <QRegularExpression>
#include <cmath>

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QString> in = fuzz::fields(data, size, 2);
    const HoursPattern pattern = (size % 2) ? HoursPattern::HoursMinutes
                                            : HoursPattern::HoursMinutesSeconds;
    const HoursRefund refund = ComputeHoursRefund(in[0], in[1], pattern);
    const QString detail = in[0] + QStringLiteral(" / ") + in[1];
    FUZZ_EXPECT(refund.minutes >= 0 && refund.minutes < kMinutesPerDay, detail);
    FUZZ_EXPECT(std::isfinite(refund.amount) && refund.amount >= 0 &&
                    refund.amount <= kFlatAmount,
                detail);
    static const QRegularExpression hoursText(QStringLiteral("^\\d\\d\\.\\d\\d(\\.00)?$"));
    FUZZ_EXPECT(hoursText.match(refund.hoursText).hasMatch(), detail + " -> " + refund.hoursText);
    (void)refund.storedAmount().text();

    if (const std::optional<QString> km = ComputeKmTotal(in[0], in[1]))
        FUZZ_EXPECT(NumberText::parse(*km).has_value(), detail + QStringLiteral(" -> ") + *km);
    (void)plainAmountText(refund.amount);
    return 0;
}
