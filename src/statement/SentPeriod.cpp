/*
 * Compares a period's figures as sent with those the register gives now, puts the result into
 * words, and asks before a sent period is written to. sentState does the reading; sentStateText
 * and sinceLines only format what it returns, while confirmWriteToSentPeriod looks up the latest
 * sending itself and asks even when no figure has changed.
 */
#include "statement/SentPeriod.h"

#include "platform/Dialogs.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementFigures.h"

namespace brevandia {

SentState sentState(const QSqlDatabase& db, qint64 periodId)
{
    SentState state;
    if (periodId <= 0)
        return state;
    state.sent = SendingTable::latestForPeriod(db, periodId);
    if (!state.sent)
        return state;
    const std::optional<StatementFigures> sent = figuresFromJson(state.sent->figures);
    const std::optional<StatementFigures> now = readStatementFigures(db, periodId);
    // Figures missing on either side count as changed; the order of the tests also keeps an empty
    // optional from being dereferenced.
    state.changed = !sent || !now || *sent != *now;
    if (!state.changed)
        return state;
    if (const std::optional<StatementRequest> request = statementRequestForPeriod(db, periodId))
        for (const ChangeLine& line :
             ChangeHistory::forPeriod(db, request->year, request->periodNumber))
            if (line.id > state.sent->journalMark)
                state.since << line;
    return state;
}

QString sentStateText(const SentState& state)
{
    if (!state.sent)
        return QString();
    QString text = QStringLiteral("Inviato il %1")
                       .arg(state.sent->sentOn.toString(QStringLiteral("dd/MM/yyyy")));
    if (state.changed)
        text += QStringLiteral(" - modificato dopo l'invio");
    return text;
}

QStringList sinceLines(const SentState& state, int limit)
{
    QStringList lines;
    for (const ChangeLine& line : state.since.mid(0, limit))
        lines << QStringLiteral("%1, %2, %3: %4")
                     .arg(line.when.toString(QStringLiteral("dd/MM/yyyy HH:mm")), line.computer,
                          line.user, line.text);
    // With 45 changes and a limit of 30 this adds a 31st line, counting the other 15.
    if (state.since.size() > limit)
        lines << QStringLiteral("... e altre %1 modifiche.").arg(state.since.size() - limit);
    return lines;
}

bool confirmWriteToSentPeriod(Dialogs& dialogs, const QSqlDatabase& db, qint64 periodId)
{
    if (periodId <= 0)
        return true;
    const std::optional<SendingRecord> sent = SendingTable::latestForPeriod(db, periodId);
    if (!sent)
        return true;
    return dialogs.askYesDefaultNo(
        QStringLiteral("Il rendiconto di questo periodo è stato inviato il %1: modificarlo lo "
                       "renderà diverso da quello inviato. Continuare?")
            .arg(sent->sentOn.toString(QStringLiteral("dd/MM/yyyy"))));
}

} // namespace brevandia
