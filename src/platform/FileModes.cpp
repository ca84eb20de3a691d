#include "platform/FileModes.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace brevandia {

int ownerOnlyMode()
{
#ifdef Q_OS_WIN
    return 0600;
#else
    // umask can only be read by setting it: put it straight back.
    const mode_t mask = ::umask(0077);
    ::umask(mask);
    return int(0600 & ~mask);
#endif
}

QFileDevice::Permissions ownerOnlyPermissions()
{
    const int mode = ownerOnlyMode();
    QFileDevice::Permissions permissions;
    if (mode & 0400)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & 0200)
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return permissions;
}

} // namespace brevandia
