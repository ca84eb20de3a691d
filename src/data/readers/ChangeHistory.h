#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace brevandia {

// One change of the register in words a person reads, from one journal row.
struct ChangeLine
{
    qint64 id = 0;
    QDateTime when; // local time
    QString computer;
    QString user;
    QString text; // "RIA 12/2026, ROSSI MARIO: ore 6,00 → 8,30; rimborso 40,00 → 42,00"
};

// The journal of changes read back, newest first: the changes of a period, of a RIA, or of a
// range of days. At most `limit` lines.
namespace ChangeHistory {

constexpr int kDefaultLimit = 2000;

// The period's own row, its RIAs with their volunteers, and its expense items.
QList<ChangeLine> forPeriod(const QSqlDatabase& db, const QString& year, int periodNumber,
                            int limit = kDefaultLimit);
// The RIA and its volunteers.
QList<ChangeLine> forRia(const QSqlDatabase& db, qint64 idRia, int limit = kDefaultLimit);
// Every change from the day `from` to the day `to`, both included, in local time; an open end
// reaches the first or the last change.
QList<ChangeLine> between(const QSqlDatabase& db, const std::optional<QDate>& from,
                          const std::optional<QDate>& to, int limit = kDefaultLimit);

// The words of one journal row: its table, its action and its values before and after as the
// journal holds them (JSON texts; an empty text for none). Only the values that changed are
// named for a modification; amounts from cents as 1.234,50, dates as dd/mm/yyyy.
QString describe(const QString& table, const QString& action, const QString& before,
                 const QString& after);

} // namespace ChangeHistory

} // namespace brevandia
