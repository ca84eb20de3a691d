/*
 * Reads from the register what a statement needs: the association's details, a period found by its
 * label, the period's expenses and its volunteers' reimbursements. Each function runs one SELECT
 * and fills a plain value, with amounts held as whole cents. A period is known by two keys:
 * expenses are looked up by year and period number, reimbursements by RendID, and
 * findStatementPeriod supplies both.
 */
#include "data/StatementData.h"

#include "data/DateText.h"
#include "data/Sql.h"


namespace brevandia {

namespace {

// Looks the column up by name, so the SELECT's column order does not matter here, unlike in the
// functions below that read by index.
QString textOf(const QSqlQuery& query, const char* column)
{
    return query.value(QString::fromLatin1(column)).toString();
}

} // namespace

StatementAssociation readStatementAssociation(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT RagioneSociale, CFAss, IscrRUNTSnum, "
                                              "RespCognome, RespNome, RespCF, RespQualifica "
                                              "FROM TabellaAssociazione WHERE ID = ?"),
                           {1});
    StatementAssociation association;
    if (!query.next())
        return association;
    association.found = true;
    association.ragioneSociale = textOf(query, "RagioneSociale");
    association.cfAss = textOf(query, "CFAss");
    association.iscrRuntsNum = textOf(query, "IscrRUNTSnum");
    association.respCognome = textOf(query, "RespCognome");
    association.respNome = textOf(query, "RespNome");
    association.respCF = textOf(query, "RespCF");
    association.respQualifica = textOf(query, "RespQualifica");
    return association;
}

PeriodExpenses readPeriodExpenses(const QSqlDatabase& db, const QString& year, int periodNumber)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT CodiceCategoria, ImportoSpesa FROM "
                                              "TabellaSpese WHERE Anno = ? AND TrimID = ?"),
                           {year, periodNumber});
    PeriodExpenses expenses;
    while (query.next()) {
        const Amount amount = Amount::fromCents(query.value(1).toLongLong());
        // A code met for the first time starts from a default Amount. Items of 1000 and 250 cents
        // under one code and 500 under another give 1250 and 500 by code, and 1750 in total. A
        // NULL amount reads as 0.
        expenses.byCode[query.value(0).toString()] += amount;
        expenses.total += amount;
    }
    return expenses;
}

std::optional<StatementPeriod> findStatementPeriod(const QSqlDatabase& db, const QString& year,
                                                   const QString& label)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT RendID, Anno, TrimID, Periodo, DataAgg, "
                                              "Descrizione FROM TabellaRend "
                                              "WHERE Anno = ? AND Periodo = ?"),
                           {year, label});
    if (!query.next())
        return std::nullopt;
    // Only the first row is taken; the query sets no order, so it relies on a year and label
    // naming a single period.
    StatementPeriod period;
    period.rendId = query.value(0).toLongLong();
    period.year = query.value(1).toString();
    period.periodNumber = query.value(2).toInt();
    period.label = query.value(3).toString();
    period.updateDate = DateText::fromIso(query.value(4).toString());
    period.description = query.value(5).toString();
    return period;
}

Amount readPeriodContribution(const QSqlDatabase& db, qint64 rendId)
{
    // SUM over no rows is NULL, which toLongLong() turns into 0, so a period without detail rows
    // contributes 0 cents.
    const QVariant sum = scalar(
        db, QStringLiteral("SELECT SUM(Rimborso) FROM TabellaRIAdettagli WHERE TrimID = ?"),
        {rendId});
    return Amount::fromCents(sum.toLongLong());
}

} // namespace brevandia
