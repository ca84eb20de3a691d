#pragma once

#include "data/import/ImportReport.h"
#include "data/import/TableSource.h"

#include <functional>

namespace brevandia::import {

struct ImportOptions
{
    // A value that cannot be converted is stored as NULL and listed, instead of stopping.
    bool lenient = false;
};

// Called while rows are written: the table, rows done so far and the table's rows.
using ImportProgress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// Writes a new register at `target` holding every row of the register tables of `source`,
// keys kept. The target must not exist; the rows go into a file beside it in one transaction,
// checked (integrity, rows per table) and only then renamed to `target`. Throws Failure with
// an Italian message naming table, row, column and value, leaving no file behind.
ImportReport importAccessRegister(const TableSource& source, const QString& target,
                                  const ImportOptions& options = {},
                                  const ImportProgress& progress = {});

} // namespace brevandia::import
