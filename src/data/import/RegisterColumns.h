#pragma once

#include "data/import/ValueConversion.h"

#include <QList>
#include <QString>

namespace brevandia::import {

struct RegisterColumn
{
    QString name;
    TargetForm form = TargetForm::Text;
    bool required = false; // the register refuses NULL here
    bool inAccess = true;  // false: a column of this program's own, left empty by the import
};

struct RegisterTable
{
    QString name;
    QString key; // kept as it is, so the links between tables survive
    QList<RegisterColumn> columns; // the key first
    bool inAccess = true; // false: a table of this program's own, left empty by the import
};

// Every table and column of the register, in the order they are imported and copied.
const QList<RegisterTable>& registerTables();

} // namespace brevandia::import
