#pragma once

#include <functional>

namespace brevandia {

class Dialogs;

// Runs a window's work under the busy pointer (a register locked by another program keeps it
// waiting); a Failure it throws is shown once the pointer is back.
void runGuarded(Dialogs& dialogs, const std::function<void()>& work);

} // namespace brevandia
