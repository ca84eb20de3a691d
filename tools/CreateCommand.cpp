#include "AdminCommands.h"
#include "CommandOptions.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterFile.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

// create PATH: a new SQLite file. create --config AGG_INI: a new register where agg.ini says,
// on either engine (on PostgreSQL, the tables in an existing empty database).
int create(const QStringList& args)
{
    if (args.size() == 1 && !args[0].startsWith(QStringLiteral("--"))) {
        brevandia::createRegister(args[0]);
        // The pictures folder the backup copies lies beside the register.
        QDir().mkpath(QFileInfo(args[0]).absoluteDir().filePath(QStringLiteral("images")));
        out() << "Registro creato: " << args[0] << Qt::endl;
        return 0;
    }
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--config")});
    if (!options)
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    const brevandia::RegisterAddress address =
        brevandia::ConnectionSettings::read(programFolder).registerAddress(programFolder);
    brevandia::createRegister(address);
    out() << "Registro creato: " << address.describe() << Qt::endl;
    return 0;
}

} // namespace admin
