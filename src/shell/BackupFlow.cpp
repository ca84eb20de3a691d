/*
 * Runs a backup from the question to the closing message. The prompt is built from the configured
 * drive prefix and the mounted volumes, the answer is resolved to a drive root, and the register
 * is copied into the backup folder there. Each way out before the copy returns early, so the
 * success message is reached only when backupInto did not throw.
 */
#include "shell/BackupFlow.h"

#include "config/Backup.h"
#include "config/BackupDrives.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"

#include <QDir>

namespace brevandia {

namespace {

const QString kTitle = QStringLiteral("Copia di salvataggio");
const QPoint kInputPositionTwips(7300, 4500);

QStringList questionLines()
{
    return {QStringLiteral(
                "Inserisci la lettera dell'unità di destinazione (pennetta,HD esterno ecc.)?"),
            QString(),
            QStringLiteral("INFO:"),
            QStringLiteral("Se non esiste nell'unità di destinazione sarà creata una cartella "
                           "'BackupRendicontazione' "),
            QStringLiteral("All'interno di detta cartella sarà creato un file di backup con la "
                           "relativa data di creazione."),
            QString(),
            QStringLiteral("Premi il tasto OK per continuare oppure Annulla per uscire")};
}

// Without drive letters of its own, the system's external drives are listed with the letter
// that picks each.
QStringList driveLines(const QList<BackupDrive>& drives)
{
    if (drives.isEmpty())
        return {QString(), QStringLiteral("Nessuna pennetta o disco esterno collegato: inserirne "
                                          "uno, attendere che compaia e ripetere l'operazione.")};
    QStringList lines{QString(), QStringLiteral("Unità collegate:")};
    for (const BackupDrive& drive : drives)
        lines << driveLine(drive);
    return lines;
}

// The list of drives is added only off Windows, and only when no drive prefix is configured; on
// Windows the parameters are unused.
QString prompt(const std::optional<QString>& drivePrefix, const QList<MountedVolume>& volumes,
               const QString& registerPath)
{
    QStringList lines = questionLines();
#ifndef Q_OS_WIN
    if (!drivePrefix)
        lines << driveLines(backupDrives(volumes, registerPath));
#else
    Q_UNUSED(drivePrefix);
    Q_UNUSED(volumes);
    Q_UNUSED(registerPath);
#endif
    return lines.join(QChar('\r'));
}

} // namespace

void runBackupFromMenu(AppContext& context, const ConnectionSettings& settings,
                       const MountedVolumes& mountTable)
{
    // The date is taken before the question is shown, so a box left open past midnight still gives
    // the day the backup was asked for.
    const QDate today = context.clock.today();
    const BackupSource source = BackupSource::fromSettings(settings, context.programFolder);
    const std::optional<QString> drivePrefix = configuredDrivePrefix(context.programFolder);
    const QList<MountedVolume> volumes = mountTable.list();
    const std::optional<QString> typed = context.dialogs.input(
        kTitle, prompt(drivePrefix, volumes, source.databasePath), kInputPositionTwips, QString());
    // The answer is taken as typed: blanks make it a drive that does not exist. Nothing
    // typed stops without a word.
    const QString answer = typed.value_or(QString());
    // Cancelling and confirming an empty box both end here, because value_or turns a missing
    // answer into an empty text.
    if (answer.isEmpty())
        return;

    // The table is read again: the drive may have been pulled out while the box was open.
    const DriveChoice drive = chooseDrive(answer, drivePrefix, mountTable.list(),
                                          source.databasePath, context.programFolder);
    // An empty root is the sign that no drive was chosen; the reason to show is then in
    // drive.warning.
    if (drive.root.isEmpty()) {
        context.dialogs.beep();
        context.dialogs.warning(drive.warning);
        return;
    }

    const QString folder = QDir(drive.root).filePath(kBackupFolderName);
    try {
        // The object lives only inside the try block, so it is gone before either the failure or
        // the success dialog opens.
        const BusyCursor busy;
        backupInto(folder, source, today);
    } catch (const Failure& failure) {
        context.dialogs.failure(failure.description());
        return;
    }
    context.dialogs.information(
        QStringLiteral("Copia di salvataggio terminata ed effettuata con successo.\n\n"
                       "La copia è nella cartella %1.")
            .arg(QDir::toNativeSeparators(folder)));
}

} // namespace brevandia
