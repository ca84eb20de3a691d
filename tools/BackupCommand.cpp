#include "AdminCommands.h"
#include "app/Backup.h"
#include "app/ConnectionSettings.h"
#include "platform/Failure.h"

#include <QDate>
#include <QFileInfo>

namespace admin {

// backup --config AGG_INI --to FOLDER: the menu's backup into any folder, for a scheduled
// copy. The register and pictures are those that agg.ini names, relative paths taken from
// agg.ini's own folder as the program does.
int backup(const QStringList& args)
{
    QString config;
    QString folder;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--config"))
            config = args[i + 1];
        else if (args[i] == QStringLiteral("--to"))
            folder = args[i + 1];
        else
            return 2;
    }
    if (args.size() != 4 || config.isEmpty() || folder.isEmpty())
        return 2;

    const QFileInfo ini(config);
    if (!ini.isFile())
        throw brevandia::Failure(
            QStringLiteral("Il file di configurazione non esiste: %1").arg(config));
    if (ini.fileName().compare(QStringLiteral("agg.ini"), Qt::CaseInsensitive) != 0)
        throw brevandia::Failure(
            QStringLiteral("Il file di configurazione deve essere l'agg.ini della cartella del "
                           "programma: %1")
                .arg(config));
    const QString programFolder = ini.absolutePath();
    const QString copy = brevandia::backupInto(
        folder,
        brevandia::BackupSource::fromSettings(brevandia::ConnectionSettings::read(programFolder),
                                              programFolder),
        QDate::currentDate());
    out() << "Copia di salvataggio terminata: " << copy << Qt::endl;
    return 0;
}

} // namespace admin
