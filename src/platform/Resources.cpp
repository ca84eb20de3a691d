/*
 * Registers the Qt resource collection on the first call only.
 */
#include "platform/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this global function.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace brevandia {

void initGuiResources()
{
    static const bool done = (registerResources(), true);
    Q_UNUSED(done);
}

} // namespace brevandia
