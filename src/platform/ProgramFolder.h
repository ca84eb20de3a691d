#pragma once

#include <QString>

namespace brevandia {

// The folder of the running executable, where agg.ini lies.
QString programFolder();

// `path` taken relative to `folder` when it is not absolute; kept as typed otherwise.
QString resolveInFolder(const QString& folder, const QString& path);

} // namespace brevandia
