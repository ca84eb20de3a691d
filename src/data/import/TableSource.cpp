/*
 * Gives each column kind its Italian name through a switch with no default, so the empty text
 * after it is returned only for a value outside the enum.
 */
#include "data/import/TableSource.h"

namespace brevandia::import {

QString kindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text: return QStringLiteral("testo");
    case ColumnKind::Integer: return QStringLiteral("numero intero");
    case ColumnKind::Real: return QStringLiteral("numero decimale");
    case ColumnKind::Currency: return QStringLiteral("valuta");
    case ColumnKind::DateTime: return QStringLiteral("data/ora");
    case ColumnKind::YesNo: return QStringLiteral("sì/no");
    case ColumnKind::Binary: return QStringLiteral("dati binari");
    }
    return QString();
}

} // namespace brevandia::import
