#include "statement/ShowStatement.h"

namespace brevandia {

void showStatement(AppContext&, const ConnectionSettings&, const QSqlDatabase&,
                   const StatementRequest&)
{
    // Built with the statement pages.
}

} // namespace brevandia
