#pragma once

#include <QFileInfo>
#include <QString>
#include <QTest>

namespace brevandia::test {

// The real Access files the reader is tried on: ../shared/testdata/access beside the checkout,
// named to the tests by BREVANDIA_TESTDATA.
inline QString accessSample(const QString& name)
{
    return qEnvironmentVariable("BREVANDIA_TESTDATA") + QStringLiteral("/access/") + name;
}

inline bool accessSamplesHere()
{
    return QFileInfo::exists(accessSample(QStringLiteral("testAccess2_2000.mdb")));
}

} // namespace brevandia::test

// In a test function: a checkout without the real Access files beside it skips what needs them,
// saying so, rather than failing over a file that is not the project's.
#define SKIP_WITHOUT_ACCESS_SAMPLES()                                                             \
    do {                                                                                          \
        if (!brevandia::test::accessSamplesHere())                                                \
            QSKIP("the real Access files (../shared/testdata/access) are not beside this "       \
                  "checkout");                                                                    \
    } while (false)
