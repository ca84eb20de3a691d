#pragma once

#include <functional>

struct sqlite3;

namespace brevandia {

// How long a statement waits for a register that another program holds (a copy, a restore,
// another window's write) before it gives up with "database is locked".
constexpr int kRegisterWaitMilliseconds = 60000;

// Makes the connection wait for a busy register as SQLite's own busy timeout of
// kRegisterWaitMilliseconds does (the same steps), telling a RegisterWaitNotice of this
// thread, if any, when a wait begins.
void waitWhenRegisterBusy(sqlite3* handle);

// While it lives, `onWait` is called on this thread each time a statement of this thread
// finds the register busy and begins to wait: the splash shows the busy pointer only then,
// rather than loading it on every start for an opening that takes milliseconds.
class RegisterWaitNotice
{
public:
    explicit RegisterWaitNotice(std::function<void()> onWait);
    ~RegisterWaitNotice();
    RegisterWaitNotice(const RegisterWaitNotice&) = delete;
    RegisterWaitNotice& operator=(const RegisterWaitNotice&) = delete;

private:
    std::function<void()> onWait_;
    const std::function<void()>* outer_; // the notice this one stands in front of
};

} // namespace brevandia
