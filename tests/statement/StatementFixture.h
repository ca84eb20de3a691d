/*
 * Fills a test register and its configuration so that a statement for the first quarter of 2025
 * has amounts and text known in advance. The first function completes the association's data, adds
 * four periods, then ties expenses and volunteers to them by number, so the numbers in all three
 * groups of rows must agree. The second writes the ini file and does not depend on the first.
 */
#pragma once

#include "data/engine/Sql.h"
#include "support/TestFolder.h"

namespace brevandia::test {

// A register with one quarter of 2025 to print, items of other periods and years around it,
// and codes that differ from the statement's only in case or by a trailing blank.
inline void seedStatementRegister(const QSqlDatabase& db)
{
    // An UPDATE that matches no row changes nothing, so the association must already be in the
    // table under ID 1.
    exec(db, QStringLiteral("UPDATE TabellaAssociazione SET RagioneSociale = ?, CFAss = ?, "
                            "IscrRUNTSnum = ?, RespCognome = ?, RespNome = ?, RespCF = ?, "
                            "RespQualifica = ? WHERE ID = 1"),
         {QStringLiteral("Protezione Civile Valle Serena ODV"), QStringLiteral("91234567890"),
          QStringLiteral("98765"), QStringLiteral("Bianchi"), QStringLiteral("Niccolò"),
          QStringLiteral("BNCNCC80A01H501U"), QStringLiteral("Presidente")});
    const QString addPeriod = QStringLiteral(
        "INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    exec(db, addPeriod, {11, "2025", 1, "1 Trimestre", "2025-04-10", "1 Trimestre Gen. / Mar. 2025", 3});
    exec(db, addPeriod, {12, "2025", 2, "2 Trimestre", "2025-07-01", "2 Trimestre Apr. / Giu. 2025", 3});
    // Has the same TrimID and Periodo as RendID 11, so of the two only the year tells them apart.
    exec(db, addPeriod, {13, "2024", 1, "1 Trimestre", "2024-04-02", "1 Trimestre Gen. / Mar. 2024", 3});
    exec(db, addPeriod, {14, "2025", 5, "5 Altro periodo", "2025-09-30",
                         "Periodo di riferimento da Lug. a Set. 2025", 3});
    const QString addItem = QStringLiteral(
        "INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, ImportoSpesa) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    // Amounts are whole cents. The eight rows of RendID 11 add up to 148650, printed as 1.486,50.
    const struct
    {
        const char* year;
        int rendId, period;
        const char* code;
        qint64 cents;
    } items[] = {
        {"2025", 11, 1, "CodiceA2", 10000},  {"2025", 11, 1, "CodiceA2", 5000},
        {"2025", 11, 1, "CodiceA3", 123450}, {"2025", 11, 1, "CodiceB3", 8000},
        {"2025", 11, 1, "codicea4", 1000},   {"2025", 11, 1, "CodiceA5 ", 500},
        {"2025", 11, 1, "CodiceZ", 500},     {"2025", 11, 1, "CodiceF", 200},
        {"2025", 12, 2, "CodiceA2", 99900},  {"2024", 13, 1, "CodiceA2", 88800},
        {"2025", 14, 5, "CodiceD", 4200},
    };
    // One date serves all items, even the one of 2024, so the year and numbers decide an item's
    // period, not its date.
    for (const auto& item : items)
        exec(db, addItem, {QString::fromLatin1(item.year), item.rendId, item.period,
                           QStringLiteral("2025-02-01"), QString::fromLatin1(item.code),
                           item.cents});
    const QString addVolunteer = QStringLiteral(
        "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, CognomeNome, Rimborso) "
        "VALUES (?, ?, ?, ?, ?)");
    // TrimID holds the period's RendID in this table, 11 or 12, not 1 or 2 as above.
    exec(db, addVolunteer, {1, 11, "2025-02-01", "Verdi Anna", 4000});
    exec(db, addVolunteer, {1, 11, "2025-02-01", "Neri Luca", 2667});
    exec(db, addVolunteer, {2, 12, "2025-05-01", "Verdi Anna", 4000});
}

// The addressee's five lines, with accented letters and a typographic apostrophe.
inline void writeRecipients(const TestFolder& folder)
{
    folder.writeIni("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=registro.sqlite\r\n"
                    "uid_conn=Admin\r\npwd_conn=\r\nlogo_conn=./\r\nimage_conn=./\r\n"
                    "[rendiconto]\r\n"
                    "destinatario1=Comune di Sant’Agata\r\n"
                    "destinatario2=Ufficio Protezione Civile\r\n"
                    "destinatario3=Via Roma 3, 2° piano\r\n"
                    "destinatario4=00100 Città\r\n"
                    "destinatario5=protezione.civile@pec.it\r\n");
}

} // namespace brevandia::test
