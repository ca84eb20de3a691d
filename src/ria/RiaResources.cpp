/*
 * Registers ria_icons once, from outside the namespace, as Q_INIT_RESOURCE requires.
 */
#include "ria/RiaResources.h"

#include <QtGlobal>

static void registerRiaResources()
{
    Q_INIT_RESOURCE(ria_icons);
}

namespace brevandia {

void initRiaResources()
{
    static const bool done = (registerRiaResources(), true);
    Q_UNUSED(done);
}

} // namespace brevandia
