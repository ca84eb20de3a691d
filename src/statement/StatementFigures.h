#pragma once

#include "data/readers/StatementData.h"
#include "statement/StatementRequest.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

struct StatementInputs;

// One figure of the statement as the pages print it: what it is ("A.2", "Totale") and its
// text ("1.234,50").
struct StatementFigure
{
    QString name;
    QString value;
    bool operator==(const StatementFigure&) const = default;
};
// Every figure of both pages in one fixed order: the period (year, label, months), each cost
// row of page 2 in its printed order, the total, the declared costs and the reimbursable sum.
using StatementFigures = QList<StatementFigure>;

StatementFigures statementFigures(const StatementRequest& request, const PeriodExpenses& expenses,
                                  const QString& reimbursable);
StatementFigures statementFigures(const StatementInputs& inputs);

// The figures of the stored period as the register holds them now; nothing when no such
// period is on record. Throws Failure when the register cannot be read.
std::optional<StatementFigures> readStatementFigures(const QSqlDatabase& db, qint64 periodId);

// Eight hex digits of the SHA-256 over the figures in their order, upper case, grouped 4-4:
// "3F2A-91C0". Equal figures give the same fingerprint, on any computer.
QString statementFingerprint(const StatementFigures& figures);
// "Impronta: 3F2A-91C0", as the page foot prints it.
QString fingerprintLine(const QString& fingerprint);
// The fingerprint a statement's PDF carries in its XMP metadata (as `fingerprintLine` gives
// it), read from the file's bytes; empty when the file has none.
QString fingerprintInPdf(const QByteArray& pdf);

// The figures as a JSON array of [name, value] pairs, kept in their order; and back (nothing
// for a text that is not such an array).
QByteArray figuresJson(const StatementFigures& figures);
std::optional<StatementFigures> figuresFromJson(const QByteArray& json);

// A figure that changed: its name and its text then and now (empty when it was not there).
struct FigureChange
{
    QString name;
    QString sent;
    QString now;
};
QList<FigureChange> figureChanges(const StatementFigures& sent, const StatementFigures& now);

} // namespace brevandia
