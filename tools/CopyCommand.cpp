#include "AdminCommands.h"
#include "CommandOptions.h"
#include "config/ConnectionSettings.h"
#include "data/register/RegisterCopy.h"

namespace admin {

namespace {

brevandia::RegisterAddress registerOf(const QString& config)
{
    const QString programFolder = programFolderOf(config);
    return brevandia::ConnectionSettings::read(programFolder).registerAddress(programFolder);
}

} // namespace

// copy --from AGG_INI --to AGG_INI: the whole register that the first agg.ini names, into a
// new register where the second names (a SQLite file that does not exist yet, or an empty
// PostgreSQL database), keys kept and rows counted per table.
int copy(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--from"), QStringLiteral("--to")});
    if (!options)
        return 2;
    const brevandia::RegisterAddress from = registerOf(options->value(QStringLiteral("--from")));
    const brevandia::RegisterAddress to = registerOf(options->value(QStringLiteral("--to")));
    const QList<brevandia::CopiedTable> copied = brevandia::copyRegister(from, to);
    // describe() begins with the article: "il file …", "il database …".
    out() << "Registro copiato dal " << from.describe().mid(3) << " al " << to.describe().mid(3)
          << Qt::endl;
    for (const brevandia::CopiedTable& table : copied)
        out() << "  " << table.table << ": " << table.rows << " righe" << Qt::endl;
    return 0;
}

} // namespace admin
