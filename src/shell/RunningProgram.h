#pragma once

#include <QObject>
#include <QString>

namespace brevandia {

class LocalMessageListener;

// A second start on the same register of the same computer finds the running program through
// a local socket named after the register, and asks it to show its window, rather than
// refusing with a message about lock files.
class RunningProgram final : public QObject
{
    Q_OBJECT

public:
    // Listens for later starts on `registerPath`; the caller holds the register's lock, so a
    // socket left by a program that crashed is stale and replaced.
    explicit RunningProgram(const QString& registerPath, QObject* parent = nullptr);
    ~RunningProgram() override;

    // True when a running program on `registerPath` took the request to show itself.
    static bool askToShow(const QString& registerPath);

signals:
    void showRequested();

private:
    LocalMessageListener* listener_;
};

} // namespace brevandia
