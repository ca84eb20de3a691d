/*
 * Builds the SQL that makes a table refuse changes, as a list of statements for the caller to run;
 * nothing is executed here. The statements come in the order they must run, because on PostgreSQL
 * the triggers call a function that has to exist first.
 */
#include "data/engine/AppendOnly.h"

namespace brevandia {

QStringList appendOnlyStatements(RegisterEngine engine, const AppendOnlyTriggers& triggers)
{
    // The message is our own text, written into the statement as an SQL string.
    const QString message = QString(triggers.message).replace(QChar('\''), QStringLiteral("''"));
    // PostgreSQL triggers call a function, so both share one. TRUNCATE does not fire row triggers,
    // so it needs a statement trigger of its own.
    if (engine == RegisterEngine::PostgreSQL)
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$\nBEGIN\n  RAISE EXCEPTION '%2';\nEND\n$$")
                    .arg(triggers.postgresFunction, message),
                QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OR DELETE ON %2 FOR EACH ROW "
                               "EXECUTE FUNCTION %3()")
                    .arg(triggers.postgresNoChange, triggers.table, triggers.postgresFunction),
                QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT "
                               "EXECUTE FUNCTION %3()")
                    .arg(triggers.postgresNoTruncate, triggers.table, triggers.postgresFunction)};
    // A SQLite trigger covers one kind of event, hence two. RAISE(ABORT) undoes the refused
    // statement and leaves the transaction open.
    return {QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); "
                           "END")
                .arg(triggers.sqliteNoUpdate, triggers.table, message),
            QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); "
                           "END")
                .arg(triggers.sqliteNoDelete, triggers.table, message)};
}

} // namespace brevandia
