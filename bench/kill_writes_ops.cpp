/*
 * Fills a register with sample periods, RIAs and expense items, then changes it by one random
 * write a call. The writes that need a period first read the year and label pairs afresh and draw
 * one that is taken or free, so they work from whatever the last cut-off write left. The writes
 * that delete a period or a RIA then add a new one, which keeps a long run from draining the
 * register. Choices come from the caller's generator, and nothing is remembered between calls.
 */
#include "kill_writes_ops.h"

#include "data/tables/AssociationRecord.h"
#include "data/tables/CategoryTable.h"
#include "data/tables/ExpenseTable.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/Sql.h"

#include <QDate>

using namespace brevandia;

namespace killwrites {

namespace {

// Two years by five labels make the ten slots that periods are added to and moved between.
const QString kYears[] = {QStringLiteral("2025"), QStringLiteral("2026")};
const QString kLabels[] = {QStringLiteral("1 Trimestre"), QStringLiteral("2 Trimestre"),
                           QStringLiteral("3 Trimestre"), QStringLiteral("4 Trimestre"),
                           QStringLiteral("5 Altro periodo")};

// A year and label pair with the period found there; an empty `period` marks the slot as free.
struct Slot
{
    QString year;
    QString label;
    std::optional<PeriodRow> period;
};

// One lookup a pair, ordered by year and then label. The list is a snapshot: once a period is
// added, moved or removed it has to be read again.
QList<Slot> periodSlots(const QSqlDatabase& db)
{
    QList<Slot> all;
    for (const QString& year : kYears)
        for (const QString& label : kLabels)
            all.append({year, label, PeriodTable::find(db, year, label)});
    return all;
}

// Filters first and draws from what is left, so each matching slot has the same chance. With no
// match it returns before the draw, since bounded() needs a range that is not empty.
template <typename Keep>
std::optional<Slot> pick(const QList<Slot>& all, QRandomGenerator& random, Keep keep)
{
    QList<Slot> kept;
    for (const Slot& slot : all)
        if (keep(slot))
            kept.append(slot);
    if (kept.isEmpty())
        return std::nullopt;
    return kept[random.bounded(int(kept.size()))];
}

// The generation runs through several fields, so headers of different generations can be told
// apart, while both people of a RIA get the same one. The kilometres agree: generation 10 leaves
// at 10, returns at 52 and totals 42.
RiaHeader header(int generation)
{
    const QString n = QString::number(generation);
    RiaHeader h;
    h.combo1 = QStringLiteral("Sala operativa ") + n;
    h.combo2 = QStringLiteral("Incendio");
    h.attivazioneData = QStringLiteral("05/03/2026");
    h.attivazioneOra = QStringLiteral("08:00");
    h.partenzaDallaSede = QStringLiteral("05/03/2026");
    h.partenzaOra = QStringLiteral("08:15");
    h.rientroInSede = QStringLiteral("05/03/2026");
    h.rientroOra = QStringLiteral("13:00");
    h.luogoInterventoComune = QStringLiteral("Valdisole");
    h.localita = QStringLiteral("Località ") + n;
    h.tipoInterAltro = n;
    h.targaAutomezzo = QStringLiteral("AB") + n;
    h.kmPartenza = generation;
    h.kmRientro = generation + 42;
    h.kmTotali = 42;
    return h;
}

// The RIA goes in first because its id is written into both detail rows. No transaction spans the
// calls, so a kill between them can leave a RIA with one person or none. The label must be one
// that periodNumber() knows, as its result is dereferenced.
void addRiaWithPeople(const QSqlDatabase& db, const Slot& slot, qint64 periodId, int generation)
{
    const QString number = QStringLiteral("RIA-") + QString::number(generation);
    const qint64 ria = RiaTable::add(db, {{slot.year, *PeriodTable::periodNumber(slot.label)}, number,
                                          QStringLiteral("05/03/") + slot.year,
                                          QStringLiteral("4")});
    for (const char* name : {"Rossi Maria", "Bianchi Luca"})
        RiaDetailsTable::add(db, {ria, periodId, QDate(slot.year.toInt(), 3, 5), number,
                                  header(generation),
                                  {QString::fromUtf8(name), QStringLiteral("05/03/2026"),
                                   QStringLiteral("08:00"), QStringLiteral("05/03/2026"),
                                   QStringLiteral("12:00")},
                                  QStringLiteral("04.00.00"), Amount::fromCents(2667)});
}

// A period with three RIAs and two expense items, each its own committed write.
void addFilledPeriod(const QSqlDatabase& db, const Slot& slot, int generation)
{
    const std::optional<qint64> id =
        PeriodTable::add(db, {slot.year, slot.label, QStringLiteral("16/12/2026"),
                              QStringLiteral("Periodo ") + QString::number(generation),
                              QStringLiteral("3")});
    // Without an id there is no period for the RIAs and items to belong to.
    if (!id)
        return;
    // Each generation has ten numbers to itself: generation 4 gives RIA-40, RIA-41 and RIA-42, and
    // generation 5 starts at RIA-50.
    for (int i = 0; i < 3; ++i)
        addRiaWithPeople(db, slot, *id, generation * 10 + i);
    const QString number = QString::number(*PeriodTable::periodNumber(slot.label));
    for (int i = 0; i < 2; ++i)
        ExpenseTable::add(db, {slot.year, QString::number(*id), number,
                               QStringLiteral("05/03/") + slot.year, QStringLiteral("CodiceA2"),
                               QStringLiteral("Locazione"), QStringLiteral("10,00"),
                               QStringLiteral("100,00"), QStringLiteral("fattura"),
                               QStringLiteral("3")});
}

// Draws a taken slot, then a free one, and gives the first period the label of the second. With 1,
// 2 and 3 Trimestre of 2025 taken, the target is 4 Trimestre or 5 Altro periodo; when the year has
// no free label, nothing is written.
QString movePeriod(const QSqlDatabase& db, QRandomGenerator& random)
{
    const QList<Slot> all = periodSlots(db);
    const auto from = pick(all, random, [](const Slot& s) { return s.period.has_value(); });
    if (!from)
        return QStringLiteral("nothing");
    // Within its year: the detail rows carry the RIA's date, whose year stays the period's.
    const auto to = pick(all, random, [&](const Slot& s) {
        return !s.period && s.year == from->year;
    });
    if (!to)
        return QStringLiteral("nothing");
    PeriodTable::modify(db, from->period->id.toLongLong(),
                        {to->year, to->label, QStringLiteral("16/12/2026"),
                         from->period->description, QString()});
    return QStringLiteral("period move");
}

// Removal and refill are separate steps, so a kill between them leaves one period fewer. With no
// period left to remove the refill still runs, so later calls can build the register up again.
QString deletePeriod(const QSqlDatabase& db, QRandomGenerator& random)
{
    const QList<Slot> all = periodSlots(db);
    const auto victim = pick(all, random, [](const Slot& s) { return s.period.has_value(); });
    if (victim)
        PeriodTable::remove(db, victim->period->id.toLongLong());
    // Read again because `all` still shows the removed period; its slot is now free and may be
    // drawn too.
    const auto free = pick(periodSlots(db), random, [](const Slot& s) { return !s.period; });
    if (free)
        addFilledPeriod(db, *free, random.bounded(1, 1000000));
    return QStringLiteral("period delete");
}

// Draws a period, then one of its RIAs; a period without RIAs gives nothing rather than a second
// draw. The slot returned has its period set, which deleteRia() relies on when it dereferences it.
std::optional<std::pair<Slot, RiaRow>> someRia(const QSqlDatabase& db, QRandomGenerator& random)
{
    const auto slot = pick(periodSlots(db), random, [](const Slot& s) { return s.period.has_value(); });
    if (!slot)
        return std::nullopt;
    const QList<RiaRow> rias = RiaTable::forPeriod(db, slot->year, slot->period->number);
    if (rias.isEmpty())
        return std::nullopt;
    return std::make_pair(*slot, rias[random.bounded(int(rias.size()))]);
}

QString deleteRia(const QSqlDatabase& db, QRandomGenerator& random)
{
    const auto found = someRia(db, random);
    if (!found)
        return QStringLiteral("nothing");
    RiaTable::remove(db, found->second.id.toLongLong());
    // The replacement goes into the same period under a new random number, so the period keeps its
    // count of RIAs unless a kill falls between the two calls.
    addRiaWithPeople(db, found->first, found->first.period->id.toLongLong(),
                     random.bounded(1, 1000000));
    return QStringLiteral("RIA delete");
}

QString rewriteHeader(const QSqlDatabase& db, QRandomGenerator& random)
{
    const auto found = someRia(db, random);
    if (!found)
        return QStringLiteral("nothing");
    const qint64 ria = found->second.id.toLongLong();
    const QList<RiaDetailRow> rows = RiaDetailsTable::readForRia(db, ria);
    // A RIA whose worker was killed before its people were added has no row to change.
    if (rows.isEmpty())
        return QStringLiteral("nothing");
    // From the 08:00 start the new end makes 5 hours instead of 4, and the amount grows in step:
    // 2667 * 5 / 4 = 3333.75, cut to 3333 cents. Only the first person's row gets this change.
    PersonChange change;
    change.oraFine = QStringLiteral("13:00");
    change.totaleOre = QStringLiteral("05.00");
    change.rimborso = Amount::fromCents(3333);
    RiaDetailsTable::modify(db, ria, header(random.bounded(1, 1000000)), rows.first().id, change);
    return QStringLiteral("RIA header rewrite");
}

QString saveCategory(const QSqlDatabase& db, QRandomGenerator& random)
{
    const QList<Category> categories = loadCategories(db);
    if (categories.isEmpty())
        return QStringLiteral("nothing");
    const Category& category = categories[random.bounded(int(categories.size()))];
    // Code and description go back as they were read; only the amount, from 0.01 to 999999.99, and
    // the note are new.
    modifyCategory(db, category.ID,
                   {category.CodiceCategoria, category.DescrizioneCategoria,
                    Amount::fromCents(random.bounded(1, 100000000)).text(),
                    QStringLiteral("nota ") + QString::number(random.bounded(1000))});
    return QStringLiteral("category save");
}

QString saveAssociation(const QSqlDatabase& db, QRandomGenerator& random)
{
    const QString n = QString::number(random.bounded(1000000));
    saveAssociationRecord(db, {kAssociationId, QStringLiteral("Gruppo ") + n, n, n,
                               QStringLiteral("Rossi"), QStringLiteral("Maria"), n,
                               QStringLiteral("Presidente"), QStringLiteral("nota ") + n});
    return QStringLiteral("association save");
}

// An enrolment and its correction in one transaction, as a window that enrols a list does, or
// the end of someone's service: the chain must hold whenever the write is cut off.
QString writeVolunteer(const QSqlDatabase& db, QRandomGenerator& random)
{
    const QList<Volunteer> people = VolunteerRegister::current(db);
    // With people enrolled, one call in three tries to end a service; an empty list skips the draw
    // and goes straight to an enrolment.
    if (!people.isEmpty() && random.bounded(3) == 0) {
        const Volunteer& someone = people[random.bounded(int(people.size()))];
        if (someone.facts.serviceEnded.isValid())
            return QStringLiteral("nothing");
        VolunteerRegister::endService(db, someone.person, QDate(2026, 12, 16), QStringLiteral("fine"));
        return QStringLiteral("volunteer end");
    }
    VolunteerFacts facts;
    facts.surname = QStringLiteral("Volontario");
    facts.name = QString::number(random.bounded(1000000));
    facts.serviceBegan = QDate(2025, 1, 1);
    Transaction transaction(db);
    const qint64 person = VolunteerRegister::enrol(db, facts);
    // The correction passes all the facts again and differs from the enrolment in the residence
    // alone.
    facts.residence = QStringLiteral("Via ") + facts.name;
    VolunteerRegister::correct(db, person, facts);
    transaction.commit();
    return QStringLiteral("volunteer enrolment");
}

} // namespace

void seed(const QSqlDatabase& db)
{
    for (int i = 1; i <= 8; ++i)
        addCategory(db, {QStringLiteral("Codice%1").arg(i), QStringLiteral("Categoria %1").arg(i),
                         QStringLiteral("1.000,00"), QString()});
    int generation = 1;
    // Three of the five labels are filled in each year, which leaves two free for movePeriod() to
    // move into. The six periods take generations 1 to 6, so their RIAs run from RIA-10 to RIA-62.
    for (const QString& year : kYears)
        for (int label = 0; label < 3; ++label)
            addFilledPeriod(db, {year, kLabels[label], std::nullopt}, generation++);
}

QString writeOnce(const QSqlDatabase& db, QRandomGenerator& random)
{
    // The draw gives 0 to 6, so the default branch stands for 5 alone and each kind of write has
    // the same chance.
    switch (random.bounded(7)) {
    case 6: return writeVolunteer(db, random);
    case 0: return movePeriod(db, random);
    case 1: return deletePeriod(db, random);
    case 2: return deleteRia(db, random);
    case 3: return rewriteHeader(db, random);
    case 4: return saveCategory(db, random);
    default: return saveAssociation(db, random);
    }
}

} // namespace killwrites
