/*
 * Leads the user through putting a backup copy in place of the register. The register file is
 * checked, a copy is chosen, the register's lock is secured and the user confirms; only then are
 * windows closed and the data replaced. Stopping at any step before that leaves the register and
 * its windows as they were. Each Failure caught on the way is shown in a dialog and ends the flow.
 */
#include "shell/RestoreFlow.h"

#include "config/Backup.h"
#include "config/BackupDrives.h"
#include "config/ConnectionSettings.h"
#include "config/Restore.h"
#include "data/engine/RegisterLock.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/WindowRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace brevandia {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The chooser opens where the copies are: the backup folder of the first drive that has one,
// else the register's folder.
QString startFolder(const QList<MountedVolume>& volumes, const QString& registerPath)
{
    for (const BackupDrive& drive : backupDrives(volumes, registerPath)) {
        // An ordinary file with the backup folder's name does not count, and the search goes on to
        // the next drive.
        const QString folder = QDir(drive.rootPath).filePath(kBackupFolderName);
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QFileInfo(registerPath).absolutePath();
}

QString outcomeText(const RestoreOutcome& outcome, const QString& registerPath,
                    const QString& picturesFolder)
{
    QString text = QStringLiteral("Il registro %1 è stato ripristinato dalla copia %2.\n\n"
                                  "Il registro com'era prima del ripristino è conservato in %3.")
                       .arg(shown(registerPath), shown(outcome.copyPath), shown(outcome.keptPath));
    // When no picture was added the message leaves pictures out, rather than reporting zero.
    if (outcome.picturesAdded > 0)
        text += QStringLiteral("\n\nImmagini riportate dalla copia nella cartella %1: %2.")
                    .arg(shown(picturesFolder))
                    .arg(outcome.picturesAdded);
    return text;
}

} // namespace

void runRestore(AppContext& context, const QStringList& keepOpen, const MountedVolumes& mountTable)
{
    const ConnectionSettings settings = ConnectionSettings::read(context.programFolder);
    // Worked out once, so the chooser, the lock, the question and the restore all speak of the
    // same register.
    const BackupSource target = BackupSource::fromSettings(settings, context.programFolder);
    try {
        // Checked before the chooser opens, so nobody picks a copy for a register that cannot be
        // restored.
        requireRegisterFile(target);
    } catch (const Failure& failure) {
        context.dialogs.failure(failure.description());
        return;
    }
    const std::optional<QString> chosen = context.dialogs.openFileName(
        QStringLiteral("Scegli la copia di salvataggio da ripristinare"),
        startFolder(mountTable.list(), target.databasePath),
        QStringLiteral("Copie di salvataggio (*.sqlite *.db);;Tutti i file (*)"));
    if (!chosen)
        return;
    // This program holds its register from its start; another one must be free to take.
    std::unique_ptr<RegisterLock> lock;
    // The lock is declared outside this block so that a newly taken one lasts until the function
    // returns, through the restore itself. It stays null when this program already holds the
    // register, and is then not released here.
    try {
        if (!RegisterLock::heldByThisProgram(target.databasePath))
            lock = RegisterLock::take(target.databasePath);
    } catch (const Failure& failure) {
        context.dialogs.failure(QStringLiteral("Il ripristino non è stato fatto.\n") +
                                failure.description());
        return;
    }
    // The day is read once: if midnight passes while the question is open, the restore still gets
    // the day used for the kept file's name in the question.
    const QDate today = context.clock.today();
    const QString question =
        QStringLiteral("Ripristinare il registro dalla copia %1?\n\n"
                       "Tutti i dati del registro %2 saranno sostituiti da quelli della copia. "
                       "Il registro com'è ora sarà conservato in %3.\n\n"
                       "Le finestre del registro aperte saranno chiuse.")
            .arg(shown(*chosen), shown(target.databasePath),
                 shown(keptRegisterPath(target.databasePath, today)));
    // The last point to turn back; a lock taken above is let go on return.
    if (!context.dialogs.confirmDelete(question))
        return;
    // Windows that show rows of the register would show, and write, what is no longer there.
    context.windows.closeAllExcept(keepOpen);
    try {
        const BusyCursor busy;
        const RestoreOutcome outcome = restoreRegister(*chosen, target, today);
        context.dialogs.information(outcomeText(outcome, target.databasePath, target.picturesFolder));
    } catch (const Failure& failure) {
        // The windows closed above are not opened again here, whether the restore worked or not.
        context.dialogs.failure(failure.description());
    }
}

} // namespace brevandia
