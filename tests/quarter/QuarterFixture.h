/*
 * Puts the quarterly window on a test register, so that a test can seed rows, work the window's
 * controls by object name and read the register back. Rows seeded through `db()` before `open()`
 * are there when the window loads; rows seeded afterwards are written without telling the window.
 * The control helpers search under `form`, so they need `open()` first. A control name or combo
 * entry that does not exist aborts the run instead of handing back null.
 */
#pragma once

#include "data/engine/Sql.h"
#include "platform/ReadOnlyGrid.h"
#include "quarter/FormAggiorna.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

namespace brevandia::test {

// A fresh register with the quarterly window open on it, and the means to seed rows, drive
// the controls by name and read back what the register holds.
class QuarterFixture
{
public:
    // The statement names the association: without a name it would warn before every print.
    QuarterFixture()
    {
        // An UPDATE and not an INSERT: it relies on the fresh register already holding the
        // association's row with ID 1.
        exec(db(), "UPDATE TabellaAssociazione SET RagioneSociale = 'Protezione Civile di Prova' "
                   "WHERE ID = 1");
    }
    // The window goes first: this body runs before the members are destroyed, so the form is
    // deleted while `folder`, whose context it was built with, still exists. If the form is
    // already gone the QPointer is null and the delete does nothing.
    ~QuarterFixture() { delete form.data(); }

    FormAggiorna& open()
    {
        form = new FormAggiorna(folder.context);
        form->show();
        form->load();
        return *form;
    }

    template <class T> T* get(const QString& name) const
    {
        // The search covers the whole tree under the form and the type must match as well, so a
        // combo's name asked for as a line edit counts as missing. Since qFatal aborts, callers
        // use the result without a null check.
        T* widget = form->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QLineEdit* text(const QString& name) const { return get<QLineEdit>(name); }
    QString textOf(const QString& name) const { return text(name)->text(); }
    QComboBox* combo(const QString& name) const { return get<QComboBox>(name); }
    QToolButton* button(const QString& name) const { return get<QToolButton>(name); }
    ReadOnlyGrid* grid(const QString& name) const { return get<ReadOnlyGrid>(name); }
    QPlainTextEdit* memo(const QString& name) const { return get<QPlainTextEdit>(name); }

    void setText(const QString& name, const QString& value) const { text(name)->setText(value); }
    // Picks an entry from a combo's list, as a user does with the mouse.
    void pick(const QString& name, const QString& entry) const
    {
        QComboBox* box = combo(name);
        const int index = box->findText(entry);
        if (index < 0)
            qFatal("%s has no entry %s", qPrintable(name), qPrintable(entry));
        // Setting the index in code does not make Qt emit `activated`, which it keeps for choices
        // made by the user, so the signal is sent by hand once the index is in place. It is sent
        // even when the entry was already the current one.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void typeYear(const QString& year) const { combo(QStringLiteral("Combo1"))->setEditText(year); }
    void click(const QString& name) const
    {
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    void clickRow(const QString& gridName, int row) const
    {
        ReadOnlyGrid* list = grid(gridName);
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Each row of a grid as its tab-separated text.
    QStringList rows(const QString& gridName) const
    {
        ReadOnlyGrid* list = grid(gridName);
        QStringList rows;
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << list->cell(row, column);
            rows << cells.join(QChar('\t'));
        }
        return rows;
    }

    // Seeding and reading the register.
    QSqlDatabase db() { return folder.db(); }
    // The period's number is the first character of its label: "4 Trimestre" is stored with TrimID
    // 4. A label that does not start with a digit would be stored with 0.
    qint64 seedPeriod(const QString& year, const QString& label, const QString& isoDate,
                      const QString& description, const QVariant& months = 3)
    {
        return insertReturningKey(db(),
                                  "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, "
                                  "Descrizione, NumMesi) VALUES (?, ?, ?, ?, ?, ?)",
                                  "RendID",
                                  {year, label.left(1).toInt(), label, isoDate, description, months});
    }
    qint64 seedRia(const QString& year, int number, const QString& numRia, const QString& isoDate,
                   double hours)
    {
        return insertReturningKey(db(),
                                  "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, "
                                  "TotOreRIA) VALUES (?, ?, ?, ?, ?)",
                                  "IDria", {year, number, numRia, isoDate, hours});
    }
    // `periodId` is the key that `seedPeriod` returned and goes into TrimID, a column that holds
    // the number of the period in the RIA and expense tables. `cents` is in euro cents: 4000 is
    // 40,00.
    void seedDetail(qint64 riaId, qint64 periodId, const QString& isoDate, qint64 cents)
    {
        exec(db(),
             "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, CognomeNome, Rimborso) "
             "VALUES (?, ?, ?, 'Rossi Mario', ?)",
             {riaId, periodId, isoDate, cents});
    }
    // The item names its period twice, by key and by year with number, and nothing here checks
    // that they agree. Its category code is CodiceA2 whatever the description says.
    qint64 seedExpense(const QString& year, qint64 periodId, int number, const QString& isoDate,
                       const QString& description, qint64 cents)
    {
        return insertReturningKey(db(),
                                  "INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, "
                                  "CodiceCategoria, DescrizioneCategoria, ImportoSpesa, "
                                  "SpeseAnnue, PezzeGiustSpese, Mesi) "
                                  "VALUES (?, ?, ?, ?, 'CodiceA2', ?, ?, 0, '', 3)",
                                  "ID", {year, periodId, number, isoDate, description, cents});
    }
    void seedCategory(const QString& code, const QString& description, qint64 annualCents)
    {
        exec(db(),
             "INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria, "
             "SpeseAnnue) VALUES (?, ?, ?)",
             {code, description, annualCents});
    }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                 const QVariantList& values = {})
    {
        return scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where),
                      values)
            .toLongLong();
    }
    QVariantList row(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = exec(db(), sql, values);
        QVariantList row;
        if (query.next())
            for (int column = 0; column < query.record().count(); ++column)
                row << query.value(column);
        return row;
    }

    TestFolder folder;
    QPointer<FormAggiorna> form;
};

} // namespace brevandia::test
