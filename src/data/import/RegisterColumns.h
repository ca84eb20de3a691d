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
};

struct RegisterTable
{
    QString name;
    QString key; // kept as it is, so the links between tables survive
    QList<RegisterColumn> columns; // the key first
};

// Every table and column of the register, in the order they are imported.
const QList<RegisterTable>& registerTables();

} // namespace brevandia::import
