#pragma once

#include <QString>

namespace brevandia {

// The system's reason for a failed file operation, in Italian, from its error number: the
// texts the system itself gives ("No space left on device") are English on most machines.
QString italianSystemError(int errorNumber);

} // namespace brevandia
