/*
 * Turns a statement into an ordered list of name and text pairs, and derives its fingerprint, its
 * JSON form and its list of changes from that list. Figures from ready inputs and figures read
 * back from the register both pass through the first statementFigures, so they get the same names
 * in the same order and can be compared. The order is part of the result, because the fingerprint
 * hashes the pairs as they come.
 */
#include "statement/StatementFigures.h"

#include "data/tables/RiaTable.h"
#include "data/values/HashChain.h"
#include "data/values/StatementRowTable.h"
#include "report/PdfArchiveXmp.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementInputs.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace brevandia {

namespace {

// "A.2" from "A.2) Locazione, ...": what a person calls the row.
QString rowName(const StatementRow& row)
{
    // Without a closing parenthesis the whole description is the name.
    return row.description.section(QChar(')'), 0, 0).trimmed();
}

} // namespace

// Names, texts and order all enter the fingerprint, so changing one here gives an unchanged
// statement a new fingerprint.
StatementFigures statementFigures(const StatementRequest& request, const PeriodExpenses& expenses,
                                  const QString& reimbursable)
{
    StatementFigures figures{
        {QStringLiteral("Anno"), request.year},
        {QStringLiteral("Periodo"), request.label},
        {QStringLiteral("Mesi"), request.months},
    };
    // A code without expenses still gets its row, with the text of a default amount, so the list
    // keeps its length.
    for (const StatementRow& row : statementRows())
        figures << StatementFigure{rowName(row), expenses.byCode.value(row.code).text()};
    figures << StatementFigure{QStringLiteral("Totale"), expenses.total.text()};
    figures << StatementFigure{QStringLiteral("Costi sostenuti"), expenses.total.text()};
    figures << StatementFigure{QStringLiteral("Somma rimborsabile"), reimbursable};
    return figures;
}

StatementFigures statementFigures(const StatementInputs& inputs)
{
    return statementFigures(inputs.request, inputs.expenses, inputs.reimbursable);
}

std::optional<StatementFigures> readStatementFigures(const QSqlDatabase& db, qint64 periodId)
{
    const std::optional<StatementRequest> request = statementRequestForPeriod(db, periodId);
    if (!request)
        return std::nullopt;
    return statementFigures(*request,
                            readPeriodExpenses(db, request->year, request->periodNumber),
                            RiaTable::totalContribution(db, periodId).text());
}

QString statementFingerprint(const StatementFigures& figures)
{
    // Names and values alternate in one flat list, so a renamed figure changes the hash as well.
    QVariantList values;
    for (const StatementFigure& figure : figures)
        values << figure.name << figure.value;
    // Starting from the fixed start hash keeps the result independent of other entries. A hash
    // beginning 3f2a91c0 becomes "3F2A91C0", then "3F2A-91C0".
    const QString hash = HashChain::entryHash(HashChain::startHash(), values).left(8).toUpper();
    return hash.left(4) + QChar('-') + hash.mid(4);
}

QString fingerprintLine(const QString& fingerprint)
{
    return QStringLiteral("Impronta: %1").arg(fingerprint);
}

QString fingerprintInPdf(const QByteArray& pdf)
{
    // Must match what fingerprintLine writes; lower-case digits or extra text around it give no
    // match.
    static const QRegularExpression line(QStringLiteral("^Impronta: ([0-9A-F]{4}-[0-9A-F]{4})$"));
    const QRegularExpressionMatch match = line.match(report::pdfXmpIdentifier(pdf));
    return match.hasMatch() ? match.captured(1) : QString();
}

QByteArray figuresJson(const StatementFigures& figures)
{
    // Pairs in an array keep their order and repeated names, which an object's keys would not.
    QJsonArray pairs;
    for (const StatementFigure& figure : figures)
        pairs.append(QJsonArray{figure.name, figure.value});
    return QJsonDocument(pairs).toJson(QJsonDocument::Compact);
}

std::optional<StatementFigures> figuresFromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Text that fails to parse gives a null document, so this check rejects it too.
    if (!document.isArray())
        return std::nullopt;
    StatementFigures figures;
    for (const QJsonValue& item : document.array()) {
        // An item that is not an array becomes an empty one and fails the size check; one bad pair
        // rejects the whole text.
        const QJsonArray pair = item.toArray();
        if (pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString())
            return std::nullopt;
        figures << StatementFigure{pair.at(0).toString(), pair.at(1).toString()};
    }
    return figures;
}

QList<FigureChange> figureChanges(const StatementFigures& sent, const StatementFigures& now)
{
    // Each name in its first place, with its first value on each side; a hash keeps a long text
    // edited by hand from taking a time that grows with the square of its figures.
    QStringList names;
    const auto firstValues = [&names](const StatementFigures& figures) {
        QHash<QString, QString> values;
        for (const StatementFigure& figure : figures) {
            if (values.contains(figure.name))
                continue;
            values.insert(figure.name, figure.value);
            names << figure.name;
        }
        return values;
    };
    // The sent side goes first, so its names lead and new ones follow.
    const QHash<QString, QString> before = firstValues(sent);
    const QHash<QString, QString> after = firstValues(now);
    names.removeDuplicates();
    QList<FigureChange> changes;
    for (const QString& name : names) {
        // A missing name reads as empty, so missing against empty is no change.
        const QString then = before.value(name);
        const QString today = after.value(name);
        if (then != today)
            changes << FigureChange{name, then, today};
    }
    return changes;
}

} // namespace brevandia
