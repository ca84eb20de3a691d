#pragma once

#include "data/values/Amount.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// How one RIA was activated and travelled. It is repeated in every person row of the RIA;
// a modify rewrites it in all of them so that they stay equal.
struct RiaHeader
{
    QString combo1; // activation source
    QString combo2; // type of intervention
    QString attivazioneData;
    QString attivazioneOra;
    QString partenzaDallaSede;
    QString partenzaOra;
    QString rientroInSede;
    QString rientroOra;
    QString luogoInterventoComune;
    QString localita;
    QString tipoInterAltro;
    // Without value when the box was left empty.
    std::optional<QString> targaAutomezzo;
    std::optional<double> kmPartenza;
    std::optional<double> kmRientro;
    std::optional<double> kmTotali;

    bool operator==(const RiaHeader&) const = default;
};

// The volunteer of a row, with the start and end of service as typed.
struct RiaPerson
{
    QString cognomeNome;
    QString dataIniz;
    QString oraIniz;
    QString dataFine;
    QString oraFine;

    bool operator==(const RiaPerson&) const = default;
};

// One row of TabellaRIAdettagli as the details window shows it.
struct RiaDetailRow
{
    qint64 id = 0;
    RiaHeader header;
    RiaPerson person;
    QString totaleOre;
    std::optional<Amount> rimborso;

    bool operator==(const RiaDetailRow&) const = default;
};

// A person added to a RIA.
struct NewRiaDetail
{
    qint64 idRia = 0;
    std::optional<qint64> periodId; // the period's RendID
    std::optional<QDate> riaDate;   // the RIA's date, stored as ISO text
    QString numeroRia;
    RiaHeader header;
    RiaPerson person;
    QString totaleOre;
    Amount rimborso;
};

// What a modify writes into the selected person's row: the fields given replace the stored
// ones, the others keep their values; the hours and reimbursement always replace them.
struct PersonChange
{
    std::optional<QString> cognomeNome;
    std::optional<QString> dataIniz;
    std::optional<QString> oraIniz;
    std::optional<QString> dataFine;
    std::optional<QString> oraFine;
    QString totaleOre;
    Amount rimborso;
};

// One row of service of a volunteer, with what the days of service and the participation
// certificate need: the RIA it belongs to and the start and end as typed.
struct RiaService
{
    qint64 id = 0;
    qint64 idRia = 0;
    QString numeroRia;
    std::optional<QDate> riaDate; // DataAgg
    QString cognomeNome;
    QString dataIniz;
    QString oraIniz;
    QString dataFine;
    QString oraFine;
    QString totaleOre;
    QString luogoInterventoComune;
    QString localita;
    QString combo2; // type of intervention
};

// The person rows of the RIAs (TabellaRIAdettagli). Throws Failure on a database error.
namespace RiaDetailsTable {

// The rows of one RIA, in the order of their date.
QList<RiaDetailRow> readForRia(const QSqlDatabase& db, qint64 idRia);

std::optional<RiaDetailRow> readOne(const QSqlDatabase& db, qint64 id);

// Returns the new row's ID. Failure when the RIA is no longer on record.
qint64 add(const QSqlDatabase& db, const NewRiaDetail& row);

// Rewrites the header in every row of the RIA, then changes the person row `personId`, all
// in one transaction. Returns false when there is no such person row (the header is still
// rewritten). Given the person row as the window loaded it, Failure, writing nothing, when
// another computer changed or deleted it since.
bool modify(const QSqlDatabase& db, qint64 idRia, const RiaHeader& header, qint64 personId,
            const PersonChange& person,
            const std::optional<RiaDetailRow>& loaded = std::nullopt);

// With the row as loaded, refused as modify refuses.
void remove(const QSqlDatabase& db, qint64 id,
            const std::optional<RiaDetailRow>& loaded = std::nullopt);

// The rows of service spelled as one of `spellings` (stored texts, compared exactly), in the
// order of the RIAs' dates.
QList<RiaService> servicesSpelled(const QSqlDatabase& db, const QStringList& spellings);

// The town most RIAs name as the place of intervention; empty when none names one. An
// association works mostly in the municipality it reports to.
QString mostFrequentTown(const QSqlDatabase& db);

} // namespace RiaDetailsTable

} // namespace brevandia
