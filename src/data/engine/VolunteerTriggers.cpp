#include "data/engine/VolunteerTriggers.h"

#include "data/engine/Dialect.h"
#include "data/engine/Sql.h"

namespace brevandia::VolunteerTriggers {

namespace {

const QString kFunction = QStringLiteral("volontari_solo_aggiunte");

} // namespace

QString refusal()
{
    return QStringLiteral("Le voci del registro dei volontari non si modificano e non si "
                          "eliminano: una correzione o una cessazione si registra come nuova voce.");
}

QStringList statements(RegisterEngine engine)
{
    if (engine == RegisterEngine::PostgreSQL)
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$\nBEGIN\n  RAISE EXCEPTION '%2';\nEND\n$$")
                    .arg(kFunction, refusal()),
                QStringLiteral("CREATE TRIGGER VolontariSoloAggiunte BEFORE UPDATE OR DELETE ON "
                               "TabellaVolontari FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(kFunction),
                QStringLiteral("CREATE TRIGGER VolontariNonSvuotabili BEFORE TRUNCATE ON "
                               "TabellaVolontari FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                    .arg(kFunction)};
    return {QStringLiteral("CREATE TRIGGER VolontariNonModificabili BEFORE UPDATE ON "
                           "TabellaVolontari BEGIN SELECT RAISE(ABORT, '%1'); END")
                .arg(refusal()),
            QStringLiteral("CREATE TRIGGER VolontariNonEliminabili BEFORE DELETE ON "
                           "TabellaVolontari BEGIN SELECT RAISE(ABORT, '%1'); END")
                .arg(refusal())};
}

void drop(const QSqlDatabase& db)
{
    if (Dialect::isPostgres(db)) {
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS VolontariSoloAggiunte ON TabellaVolontari"));
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS VolontariNonSvuotabili ON TabellaVolontari"));
        return;
    }
    exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.VolontariNonModificabili"));
    exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.VolontariNonEliminabili"));
}

} // namespace brevandia::VolunteerTriggers
