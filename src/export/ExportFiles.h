#pragma once

#include "data/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brevandia {

// Writes each table as "BASE - TABLE.csv" and all of them as "BASE.ods" in `folder`; returns
// the paths written. Each file is whole or absent; throws Failure naming the file that could
// not be written.
QStringList writeExportFiles(const QList<SheetTable>& tables, const QString& folder,
                             const QString& baseName);

} // namespace brevandia
