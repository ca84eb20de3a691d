/*
 * Wraps a callable so that a thrown Failure ends as a message box, while any other exception type
 * passes on to the caller.
 */
#include "platform/GuardedWork.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"

#include <optional>

namespace brevandia {

void runGuarded(Dialogs& dialogs, const std::function<void()>& work)
{
    std::optional<BusyCursor> busy(std::in_place);
    try {
        work();
    } catch (const Failure& failure) {
        busy.reset();
        dialogs.failure(failure.description());
    }
}

} // namespace brevandia
