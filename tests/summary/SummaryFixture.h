#pragma once

#include "data/engine/Sql.h"

#include <QSqlDatabase>
#include <QString>

namespace brevandia::test {

// A small register of two years for summaries and exports: periods of both years (quarters and
// an "Altro periodo"), RIAs with volunteers whose names come in more than one spelling, hours
// in both stored forms, a row without reimbursement, a row filed under no period, and expense
// items of two categories (one without an amount).
class SummaryRegister
{
public:
    explicit SummaryRegister(QSqlDatabase db) : db_(std::move(db)) {}

    qint64 period(const QString& year, int number)
    {
        const QString label = number == 5 ? QStringLiteral("5 Altro periodo")
                                          : QStringLiteral("%1 Trimestre").arg(number);
        return insertReturningKey(db_,
                                 "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, "
                                 "Descrizione, NumMesi) VALUES (?, ?, ?, ?, ?, 3)", QStringLiteral("RendID"),
                                 {year, number, label, year + "-01-10", label});
    }
    qint64 ria(const QString& year, int number, const QString& numRia, const QString& isoDate)
    {
        return insertReturningKey(db_,
                                 "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, "
                                 "TotOreRIA) VALUES (?, ?, ?, ?, 8)", QStringLiteral("IDria"),
                                 {year, number, numRia, isoDate});
    }
    void service(qint64 riaId, qint64 periodId, const QString& name, const QString& type,
                 const QString& hours, const QVariant& cents, const QString& place = "Ovada")
    {
        exec(db_,
             "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo2, "
             "LuogoInterventoComune, CognomeNome, TotaleOre, Rimborso) "
             "VALUES (?, ?, '2025-02-01', 'n', ?, ?, ?, ?, ?)",
             {riaId, periodId, type, place, name, hours, cents});
    }
    void expense(const QString& year, int number, const QString& code, const QString& description,
                 const QVariant& cents)
    {
        exec(db_,
             "INSERT INTO TabellaSpese (Anno, TrimID, Data, CodiceCategoria, "
             "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
             "VALUES (?, ?, ?, ?, ?, ?, 0, 'fattura; n. \"12\"', 3)",
             {year, number, year + "-03-05", code, description, cents});
    }

    // Fills the register; returns nothing, the tests read it back.
    void fill()
    {
        exec(db_, "INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria, "
                  "SpeseAnnue) VALUES ('CodiceA2', 'Carburante e lubrificanti', 0)");
        const qint64 q1 = period("2025", 1);
        const qint64 q2 = period("2025", 2);
        const qint64 q4 = period("2025", 4);
        const qint64 other = period("2025", 5);
        const qint64 next = period("2026", 1);

        const qint64 a = ria("2025", 1, "0012", "2025-02-01");
        service(a, q1, "Rossi Mario", "ALLERTA IDROGEOLOGICA", "05.45.00", 3833);
        service(a, q1, "Niccolò Bianchi", "ALLERTA IDROGEOLOGICA", "07.00", 4000);
        const qint64 b = ria("2025", 1, "13", "2025-03-10");
        service(b, q1, "ROSSI  mario", "RICERCA PERSONA", "02.30.00", 2000);
        service(b, q1, "Niccolò Bianchi", "RICERCA PERSONA", "", QVariant());
        const qint64 c = ria("2025", 2, "20", "2025-05-01");
        service(c, q2, "Rossi Mario", "ALLERTA IDROGEOLOGICA", "06.00", 4000, "Molare");
        const qint64 d = ria("2025", 4, "30", "2025-11-20");
        service(d, q4, "Verdi Anna", "PRESIDIO SOR", "01.10", 667);
        const qint64 e = ria("2025", 5, "40", "2025-07-15");
        service(e, other, "Verdi Anna", "ESERCITAZIONE", "03.00", 2000);
        const qint64 f = ria("2026", 1, "1", "2026-01-20");
        service(f, next, "Rossi Mario", "ALLERTA NIVOLOGICA", "04.00", 2667);
        // Filed under a period that is no longer there: no statement counts it.
        service(f, 999, "Fantasma", "ALTRO", "09.00", 4000);

        expense("2025", 1, "CodiceA2", "Carburante e lubrificanti", 12050);
        expense("2025", 1, "CodiceB1", "Manutenzione", 3000);
        expense("2025", 1, "CodiceB1", "Manutenzione", QVariant());
        expense("2025", 4, "CodiceA2", "Carburante e lubrificanti", 999);
        expense("2025", 5, "CodiceB1", "Manutenzione", 1);
        expense("2026", 1, "CodiceA2", "Carburante e lubrificanti", 50000);
        // No period 2025 3 on record: nothing counts this item.
        expense("2025", 3, "CodiceA2", "Carburante e lubrificanti", 777);
    }

private:
    QSqlDatabase db_;
};

} // namespace brevandia::test
