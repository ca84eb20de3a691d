#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace brevandia::test {

// What a run of brevandia-admin answered. The test's target defines BREVANDIA_ADMIN, the
// program's path.
struct AdminRun
{
    int exitCode;
    QString out;
    QString err;
};

inline AdminRun runAdmin(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(BREVANDIA_ADMIN), args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace brevandia::test
