/*
 * Lays a register summary out as three sheets: volunteers, intervention types and expense
 * categories. summarySheets() feeds the lines to serviceSheet() and expenseCells(), and a sheet
 * ends with its total row. Header and cells are built apart but must agree column by column, with
 * quarterTitles() naming the column groups in both layouts.
 */
#include "export/SummarySheets.h"

namespace brevandia {

namespace {

QList<SheetCell> serviceCells(const ServiceLine& line)
{
    QList<SheetCell> cells{SheetCell::of(shownName(line.name))};
    const auto add = [&cells](const ServiceFigures& figures) {
        cells << SheetCell::whole(figures.rias)
              << SheetCell::hours(figures.minutes)
              << SheetCell::money(figures.reimbursement);
    };
    // Three cells per group in the order RIA, hours, reimbursement, as serviceSheet() titles them.
    // The header has six groups, 1 + 6 * 3 = 19 columns, so line.quarters must supply five before
    // the total.
    for (const ServiceFigures& quarter : line.quarters)
        add(quarter);
    add(line.total);
    return cells;
}

SheetTable serviceSheet(const QString& name, const QString& first, const QList<ServiceLine>& lines,
                        const ServiceLine& total)
{
    SheetTable table;
    table.name = name;
    table.header << first;
    for (const QString& quarter : quarterTitles())
        table.header << QStringLiteral("%1 RIA").arg(quarter) << QStringLiteral("%1 ore").arg(quarter)
                     << QStringLiteral("%1 rimborso").arg(quarter);
    for (const ServiceLine& line : lines)
        table.rows << serviceCells(line);
    table.rows << serviceCells(total);
    return table;
}

QList<SheetCell> expenseCells(const ExpenseLine& line)
{
    QList<SheetCell> cells{SheetCell::of(line.code), SheetCell::of(line.description)};
    // One amount per title after the two leading cells: again five from quarters and then the
    // total, 8 columns.
    for (const Amount quarter : line.quarters)
        cells << SheetCell::money(quarter);
    cells << SheetCell::money(line.total);
    return cells;
}

} // namespace

QStringList quarterTitles()
{
    return {QStringLiteral("1 trim."), QStringLiteral("2 trim."), QStringLiteral("3 trim."),
            QStringLiteral("4 trim."), QStringLiteral("Altro"),   QStringLiteral("Totale")};
}

QString shownName(const QString& stored)
{
    // Trimming serves only the test: a name of blanks gets the placeholder, while " Tipo " comes
    // back with its spaces.
    return stored.trimmed().isEmpty() ? QStringLiteral("(senza nome)") : stored;
}

QList<SheetTable> summarySheets(const RegisterSummary& summary)
{
    SheetTable categories;
    categories.name = QStringLiteral("Riepilogo categorie");
    categories.header << QStringLiteral("Codice") << QStringLiteral("Categoria di spesa")
                      << quarterTitles();
    for (const ExpenseLine& line : summary.categories)
        categories.rows << expenseCells(line);
    categories.rows << expenseCells(summary.categoryTotal);

    // Copied because the summary is const. The label fills the name column, where shownName()
    // would print "(senza nome)" for a blank name.
    ServiceLine volunteerTotal = summary.volunteerTotal;
    volunteerTotal.name = QStringLiteral("Totale");
    ServiceLine typeTotal = summary.typeTotal;
    typeTotal.name = QStringLiteral("Totale");
    return {serviceSheet(QStringLiteral("Riepilogo volontari"), QStringLiteral("Cognome Nome"),
                         summary.volunteers, volunteerTotal),
            serviceSheet(QStringLiteral("Riepilogo tipi"), QStringLiteral("Tipo di intervento"),
                         summary.types, typeTotal),
            categories};
}

} // namespace brevandia
