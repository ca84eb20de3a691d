#pragma once

#include "config/AppContext.h"

#include <QObject>
#include <memory>

namespace brevandia {

class RegisterLock;
class RunningProgram;

// The program's way in: the first-run window when the program folder has no agg.ini, else the
// splash and the menu on the register agg.ini names, held by its lock. When the menu changes
// the register, the lock is let go and the same start runs on the new one.
class ProgramStart final : public QObject
{
    Q_OBJECT

public:
    explicit ProgramStart(AppContext& context);
    ~ProgramStart() override;

    // False, after saying why, when the program cannot go on (another program holds the
    // register).
    bool begin();

private:
    // Takes the register's lock and shows the splash, which opens the menu.
    bool start();
    bool takeRegister();
    void restartOnNewRegister();
    // A second start on this register asked to see this program.
    void showWindows();

    AppContext& context_;
    std::unique_ptr<RegisterLock> lock_;
    std::unique_ptr<RunningProgram> beacon_;
};

} // namespace brevandia
