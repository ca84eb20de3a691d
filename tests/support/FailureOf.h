#pragma once

#include "platform/Failure.h"

#include <QString>
#include <functional>

namespace brevandia::test {

// The description of the Failure that `work` throws, or an empty text when it throws none.
inline QString failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return QString();
}

} // namespace brevandia::test
