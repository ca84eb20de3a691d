#include "AdminCommands.h"
#include "CommandOptions.h"
#include "config/Backup.h"
#include "config/ConnectionSettings.h"
#include "config/Restore.h"
#include "data/engine/RegisterLock.h"

#include <QDate>

namespace admin {

// restore --config AGG_INI --from COPY: the register that agg.ini names gets the rows of the
// backup copy; the register as it was is kept beside it. Refused while a program has it open.
int restore(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--config"), QStringLiteral("--from")});
    if (!options)
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    const brevandia::BackupSource target = brevandia::BackupSource::fromSettings(
        brevandia::ConnectionSettings::read(programFolder), programFolder);
    brevandia::requireRegisterFile(target);
    const auto lock = brevandia::RegisterLock::take(target.databasePath);
    const brevandia::RestoreOutcome outcome = brevandia::restoreRegister(
        options->value(QStringLiteral("--from")), target, QDate::currentDate());
    out() << "Registro ripristinato dalla copia " << outcome.copyPath << Qt::endl
          << "Registro precedente conservato in " << outcome.keptPath << Qt::endl
          << "Immagini riportate: " << outcome.picturesAdded << Qt::endl;
    return 0;
}

} // namespace admin
