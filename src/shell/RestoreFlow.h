#pragma once

#include "config/AppContext.h"
#include "platform/MountedVolumes.h"

#include <QStringList>

namespace brevandia {

// "Ripristina da una copia": asks for a backup copy, says what will happen to the register as
// it is now, closes the register's windows but those of `keepOpen`, restores and reports where
// the previous register was kept.
void runRestore(AppContext& context, const QStringList& keepOpen,
                const MountedVolumes& mountTable = MountedVolumes::system());

} // namespace brevandia
