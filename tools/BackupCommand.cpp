#include "AdminCommands.h"
#include "CommandOptions.h"
#include "config/Backup.h"
#include "config/ConnectionSettings.h"
#include "platform/Failure.h"

#include <QDate>

namespace admin {

// backup --config AGG_INI --to FOLDER: the menu's backup into any folder, for a scheduled
// copy. The register and pictures are those that agg.ini names, relative paths taken from
// agg.ini's own folder as the program does.
int backup(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--config"), QStringLiteral("--to")});
    if (!options)
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    const QString folder = options->value(QStringLiteral("--to"));
    const QString copy = brevandia::backupInto(
        folder,
        brevandia::BackupSource::fromSettings(brevandia::ConnectionSettings::read(programFolder),
                                              programFolder),
        QDate::currentDate());
    out() << "Copia di salvataggio terminata: " << copy << Qt::endl;
    return 0;
}

} // namespace admin
