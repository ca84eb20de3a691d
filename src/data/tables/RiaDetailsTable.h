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
    // The person of the register of volunteers the row names; the name stays as typed.
    std::optional<qint64> idVolontario{};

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
    std::optional<qint64> idVolontario{}; // when the name is one person of the register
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
    // With `relink`, the row's person of the register of volunteers becomes `idVolontario`
    // (nobody when empty): the name changed.
    bool relink = false;
    std::optional<qint64> idVolontario{};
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
    std::optional<qint64> idVolontario{};
};

// A name as the detail rows spell it, with how many rows spell it so and the dates of the
// first and last of their RIAs.
struct SpelledName
{
    QString spelling;
    qint64 rows = 0;
    std::optional<QDate> first;
    std::optional<QDate> last;
};

// Rows of one spelling to be linked to a person of the register of volunteers.
struct NameLink
{
    QString spelling;
    qint64 person = 0;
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
// order of the RIAs' dates; with a person, those linked to that person too, and rows linked to
// another person are left out.
QList<RiaService> servicesSpelled(const QSqlDatabase& db, const QStringList& spellings,
                                  const std::optional<qint64>& person = std::nullopt);

// Each spelling of the rows that no person of the register of volunteers is linked to yet.
QList<SpelledName> unlinkedNames(const QSqlDatabase& db);

// Links the rows of each spelling that are not linked yet to its person, all in one
// transaction (or the caller's); the names stay as typed. Returns the rows linked.
qint64 link(const QSqlDatabase& db, const QList<NameLink>& links);

// The town most RIAs name as the place of intervention; empty when none names one. An
// association works mostly in the municipality it reports to.
QString mostFrequentTown(const QSqlDatabase& db);

// Gives every row whose volunteer is spelled exactly `cognomeNome`, not linked yet, the key of
// the person of the register of volunteers (as link does); returns how many rows. Inside the
// caller's transaction, or its own.
int linkVolunteer(const QSqlDatabase& db, const QString& cognomeNome, qint64 person);

} // namespace RiaDetailsTable

} // namespace brevandia
