#include "shell/BackupFlow.h"

#include "config/Backup.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"

#include <QDir>

namespace brevandia {

namespace {

const QString kTitle = QStringLiteral("Copia di salvataggio");
const QPoint kInputPositionTwips(7300, 4500);

QString prompt()
{
    return QStringList{
        QStringLiteral(
            "Inserisci la lettera dell'unità di destinazione (pennetta,HD esterno ecc.)?"),
        QString(),
        QStringLiteral("INFO:"),
        QStringLiteral("Se non esiste nell'unità di destinazione sarà creata una cartella "
                       "'BackupRendicontazione' "),
        QStringLiteral("All'interno di detta cartella sarà creato un file di backup con la "
                       "relativa data di creazione."),
        QString(),
        QStringLiteral("Premi il tato OK per continuare oppure Annulla per uscire")}
        .join(QChar('\r'));
}

} // namespace

void runBackupFromMenu(AppContext& context, const ConnectionSettings& settings)
{
    const QDate today = context.clock.today();
    const std::optional<QString> typed =
        context.dialogs.input(kTitle, prompt(), kInputPositionTwips, QString());
    // The answer is taken as typed: blanks make it a drive that does not exist. Nothing
    // typed stops without a word.
    const QString answer = typed.value_or(QString());
    if (answer.isEmpty())
        return;

    const std::optional<QString> root =
        driveRoot(answer, drivePrefix(context.programFolder), context.programFolder);
    if (!root) {
        context.dialogs.beep();
        context.dialogs.warning(
            QStringLiteral("Unità - ") + answer.toUpper() +
            QStringLiteral(" - disco rigido o pennetta di destinazione inesistente! Ripetere "
                           "l'operazione dopo aver inserito una unità di destinazione valida."));
        return;
    }

    try {
        const BusyCursor busy;
        backupInto(QDir(*root).filePath(kBackupFolderName),
                   BackupSource::fromSettings(settings, context.programFolder), today);
    } catch (const Failure& failure) {
        context.dialogs.failure(failure.description());
        return;
    }
    context.dialogs.information(
        QStringLiteral("Copia di salvataggio terminata ed effettuata con successo."));
}

} // namespace brevandia
