#pragma once

#include "data/import/TableSource.h"

#include <QVariant>
#include <optional>

namespace brevandia::import {

// The forms in which the register stores a column.
enum class TargetForm {
    Key,         // a record key: a whole number, never empty
    WholeNumber, // TrimID, NumMesi, IDria of a detail row ...
    Number,      // hours and kilometres: a number, decimals allowed
    Text,        // kept as stored
    IsoDate,     // dates the lists order by: "2024-03-05"
    ShortDate,   // other dates: "05/03/2024"
    TimeText,    // times and hour texts: kept as stored; a Date/Time gives "08:30"
    Amount       // whole cents
};

struct Conversion
{
    bool ok = false;
    QVariant value;       // what is stored (a null QVariant for NULL)
    bool changed = false; // the stored form differs from the source's
    QString problem;      // why not, in Italian, when !ok
};

// One value of an Access column of `kind` into the register's `form`. NULL stays NULL; an
// empty text stays empty in text columns and becomes NULL in the others.
Conversion convertValue(ColumnKind kind, const SourceValue& value, TargetForm form);

} // namespace brevandia::import
