#pragma once

#include "data/readers/ChangeHistory.h"
#include "data/tables/SendingTable.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

class Dialogs;

// Whether the period's statement was sent, and whether the register's figures of the period
// still equal those sent.
struct SentState
{
    std::optional<SendingRecord> sent; // the latest sending; nothing when never sent
    bool changed = false;              // the figures differ from those sent
    QList<ChangeLine> since;           // when changed: the period's changes after the sending,
                                       // newest first
};
SentState sentState(const QSqlDatabase& db, qint64 periodId);

// What the quarterly window shows of it: "Inviato il 12/04/2027", with " - modificato dopo
// l'invio" when the figures changed since; empty when never sent.
QString sentStateText(const SentState& state);

// The changes since the sending, a line each ("13/04/2027 10:22, PC-UFFICIO, mario: Voce di
// spesa aggiunta: ..."), newest first, at most `limit` lines and a line saying how many more.
QStringList sinceLines(const SentState& state, int limit = 30);

// Asked before any write into the period (its RIAs, their rows, its items, the period
// itself): true when the statement was never sent, or when the user answers Sì to going on.
bool confirmWriteToSentPeriod(Dialogs& dialogs, const QSqlDatabase& db, qint64 periodId);

} // namespace brevandia
