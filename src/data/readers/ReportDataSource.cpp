/*
 * Keeps the one named connection the statement pages read through, and queries StampaRendiconto on
 * it. Opening replaces the connection held before; while none is open, the reading methods do
 * nothing instead of throwing.
 */
#include "data/readers/ReportDataSource.h"

#include "data/engine/Sql.h"

namespace brevandia {

bool ReportDataSource::isOpen() const
{
    return connection_ && connection_->database().isOpen();
}

void ReportDataSource::open(const RegisterAddress& address)
{
    connection_.reset(); // a name is held by one connection at a time
    // If this throws, connection_ stays empty after the reset and isOpen() returns false.
    connection_ = RegisterConnection::open(address, QString::fromLatin1(kConnectionName));
}

void ReportDataSource::openBeside(const RegisterConnection& checked)
{
    connection_.reset();
    connection_ = RegisterConnection::openBeside(checked, QString::fromLatin1(kConnectionName));
}

QStringList ReportDataSource::years() const
{
    QStringList years;
    if (!isOpen())
        return years;
    // NULLS FIRST fixes the order on both engines, as PostgreSQL would otherwise sort nulls last
    // and SQLite first.
    QSqlQuery query = exec(connection_->database(),
                           QStringLiteral("SELECT DISTINCT AnnoRIA FROM StampaRendiconto "
                                          "ORDER BY AnnoRIA NULLS FIRST"));
    while (query.next())
        years << query.value(0).toString();
    return years;
}

void ReportDataSource::check() const
{
    if (isOpen())
        exec(connection_->database(), QStringLiteral("SELECT AnnoRIA FROM StampaRendiconto LIMIT 1"));
}

} // namespace brevandia
