// brevandia-admin verify --pdf FILE --config AGG_INI: whether a PDF is a statement this
// register recorded as sent, for which period, and whether the register's figures still equal
// those sent.
#include "AdminCommands.h"
#include "CommandOptions.h"

#include "config/OpenRegisterConnection.h"
#include "data/tables/SendingTable.h"
#include "statement/StatementFigures.h"

#include <QCryptographicHash>
#include <QFile>

namespace admin {

namespace {

using brevandia::SendingRecord;

QString day(QDate date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString periodOf(const SendingRecord& sent)
{
    return QStringLiteral("%1 %2").arg(sent.label, sent.year);
}

QString recordedBy(const SendingRecord& sent)
{
    QString text = QStringLiteral("registrato il %1").arg(sent.writtenAt);
    if (!sent.computer.isEmpty())
        text += QStringLiteral(" sul computer %1").arg(sent.computer);
    if (!sent.user.isEmpty())
        text += QStringLiteral(" dall'utente %1").arg(sent.user);
    return text;
}

// Whether the register's figures of the period still equal those sent; says which differ.
// True when they are equal.
bool compareWithRegister(const QSqlDatabase& db, const SendingRecord& sent)
{
    const std::optional<brevandia::StatementFigures> now =
        brevandia::readStatementFigures(db, sent.periodId);
    if (!now) {
        out() << "Il periodo non è più nel registro: è stato eliminato dopo l'invio." << Qt::endl;
        return false;
    }
    const std::optional<brevandia::StatementFigures> then =
        brevandia::figuresFromJson(sent.figures);
    if (!then) {
        out() << "Le cifre registrate con l'invio non sono leggibili: il confronto con il "
                 "registro non è possibile." << Qt::endl;
        return false;
    }
    const QList<brevandia::FigureChange> changes = brevandia::figureChanges(*then, *now);
    if (changes.isEmpty()) {
        out() << "Le cifre del registro sono ancora quelle inviate." << Qt::endl;
        return true;
    }
    out() << "Le cifre del registro sono cambiate dopo l'invio:" << Qt::endl;
    for (const brevandia::FigureChange& change : changes)
        out() << "  " << change.name << ": " << change.sent << " -> " << change.now << Qt::endl;
    return false;
}

} // namespace

// Exit code 0: a statement this register sent, whose figures the register still holds;
// 3: sent, but the register's figures have changed since (or its period is gone); 1: not a
// statement this register recorded as sent, or the file cannot be read.
int verifyPdf(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--pdf"), QStringLiteral("--config")});
    if (!options)
        return 2;
    const QString path = options->value(QStringLiteral("--pdf"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "Impossibile leggere il file " << path << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray pdf = file.readAll();
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex());

    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(
        programFolderOf(options->value(QStringLiteral("--config"))), settings);
    const QSqlDatabase db = connection->database();

    const QList<SendingRecord> same = brevandia::SendingTable::withPdfSha(db, sha);
    std::optional<SendingRecord> sent;
    if (!same.isEmpty()) {
        sent = same.first();
        out() << "Il file è il rendiconto inviato al Comune il " << day(sent->sentOn)
              << " per il periodo " << periodOf(*sent) << (sent->corrected ? " (rettificato)" : "")
              << ", impronta " << sent->fingerprint << " (" << recordedBy(*sent) << ")."
              << Qt::endl;
    } else {
        const QString fingerprint = brevandia::fingerprintInPdf(pdf);
        const QList<SendingRecord> alike =
            fingerprint.isEmpty() ? QList<SendingRecord>{}
                                  : brevandia::SendingTable::withFingerprint(db, fingerprint);
        if (alike.isEmpty()) {
            out() << "Il file non è un rendiconto che questo registro ha segnato come inviato"
                  << (fingerprint.isEmpty()
                          ? QStringLiteral(" (non porta l'impronta di un rendiconto).")
                          : QStringLiteral(" (impronta %1).").arg(fingerprint))
                  << Qt::endl;
            return 1;
        }
        sent = alike.first();
        out() << "Il file non è quello inviato, ma porta le stesse cifre (impronta "
              << fingerprint << ") del rendiconto inviato al Comune il " << day(sent->sentOn)
              << " per il periodo " << periodOf(*sent) << (sent->corrected ? " (rettificato)" : "")
              << " (" << recordedBy(*sent) << ")." << Qt::endl;
    }
    return compareWithRegister(db, *sent) ? 0 : 3;
}

// `verify --pdf` checks a statement's PDF; without --pdf the journal's chain and the
// register's rules are checked.
int verifyCommand(const QStringList& args)
{
    return args.contains(QStringLiteral("--pdf")) ? verifyPdf(args) : verify(args);
}

} // namespace admin
