// The journal's cost: a volunteer's row added and modified through the details window's own
// routines, with the journal's triggers and without them (each write its own transaction, as
// the windows write; durable, and with synchronous=OFF to show the work beside the disk's
// flushes). Then the history window's three queries (a period's, a RIA's, a day's changes) on
// journals of 20,000 and 2,000,000 rows holding the same number of rows for what is asked:
// medians of several runs.
#include "Timing.h"
#include "data/engine/JournalTables.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"
#include "data/readers/ChangeHistory.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace brevandia;

using namespace brevandia::bench;

namespace {

QTextStream out(stdout);
constexpr int kRepeats = 9;

NewRiaDetail volunteer(qint64 ria, qint64 period, int n)
{
    RiaHeader header;
    header.combo1 = QStringLiteral("Sala operativa");
    header.combo2 = QStringLiteral("Incendio boschivo");
    header.luogoInterventoComune = QStringLiteral("Ovada");
    header.localita = QStringLiteral("Costa");
    return {ria, period, QDate(2026, 3, 5), QStringLiteral("12/2026"), header,
            {QStringLiteral("ROSSI MARIO %1").arg(n), "05/03/2026", "08:00", "05/03/2026", "14:00"},
            "06.00", Amount::fromCents(4000)};
}

constexpr int kRowsPerRia = 8;

// One register written by the details window's routines: a volunteer's row added, 8 a RIA as
// a RIA usually holds, then modified (a modify rewrites its RIA's header over the RIA's rows).
class Writer
{
public:
    Writer(const QString& path, bool journaled, bool durable)
    {
        createRegister(path);
        connection_ = RegisterConnection::open(path);
        if (!durable)
            exec(db(), QStringLiteral("PRAGMA synchronous=OFF"));
        if (!journaled) {
            Transaction transaction(db());
            JournalTables::dropJournaling(db());
            transaction.commit();
        }
        period_ = *PeriodTable::add(db(), {"2026", "1 Trimestre", "10/01/2026", "", "3"});
    }
    QSqlDatabase db() const { return connection_->database(); }

    // Milliseconds of one row added.
    double add()
    {
        if (rows_.size() % kRowsPerRia == 0)
            ria_ = RiaTable::add(db(), {{"2026", 1}, QStringLiteral("%1/2026").arg(rows_.size()),
                                        "05/03/2026", "6"});
        return millisecondsOf([&] {
            rows_ << std::pair{ria_, RiaDetailsTable::add(db(), volunteer(ria_, period_,
                                                                          int(rows_.size())))};
        });
    }
    // Milliseconds of row `i` modified.
    double modify(int i)
    {
        const auto [ria, id] = rows_.at(i);
        if (!header_)
            header_ = RiaDetailsTable::readOne(db(), id)->header;
        return millisecondsOf([&] {
            RiaDetailsTable::modify(db(), ria, *header_, id,
                                    {std::nullopt, {}, {}, {}, "16:30", "08.30",
                                     Amount::fromCents(4000)});
        });
    }

private:
    std::unique_ptr<RegisterConnection> connection_;
    qint64 period_ = 0;
    qint64 ria_ = 0;
    QList<std::pair<qint64, qint64>> rows_;
    std::optional<RiaHeader> header_;
};

// The two registers written in turn, write after write, so that whatever else the machine
// does weighs on both alike; medians per write.
void benchWrites(const QString& folder)
{
    for (const bool durable : {true, false}) {
        const int writes = durable ? 400 : 4000;
        Writer bare(QStringLiteral("%1/senza-%2.sqlite").arg(folder).arg(durable), false, durable);
        Writer journaled(QStringLiteral("%1/con-%2.sqlite").arg(folder).arg(durable), true, durable);
        QList<double> addBare, addJournaled, modifyBare, modifyJournaled;
        for (int i = 0; i < writes; ++i) {
            addBare << bare.add();
            addJournaled << journaled.add();
        }
        for (int i = 0; i < writes; ++i) {
            modifyBare << bare.modify(i);
            modifyJournaled << journaled.modify(i);
        }
        const double a0 = median(addBare), a1 = median(addJournaled);
        const double m0 = median(modifyBare), m1 = median(modifyJournaled);
        out << (durable ? "Scritture durevoli (synchronous=FULL)" : "Scritture con synchronous=OFF")
            << QStringLiteral(", mediana di %1 scritture, ms:\n").arg(writes)
            << QStringLiteral("  riga aggiunta:   senza %1, con il registro delle modifiche %2 "
                              "(%3x)\n")
                   .arg(a0, 0, 'f', 3)
                   .arg(a1, 0, 'f', 3)
                   .arg(a1 / a0, 0, 'f', 2)
            << QStringLiteral("  riga modificata: senza %1, con il registro delle modifiche %2 "
                              "(%3x)\n")
                   .arg(m0, 0, 'f', 3)
                   .arg(m1, 0, 'f', 3)
                   .arg(m1 / m0, 0, 'f', 2);
        out.flush();
    }
}

// A journal of `rows` rows in bulk: 250 rows a period, 10 a RIA, 250 a day, every row a
// volunteer's row modified, its values before and after as the triggers write them.
void fillJournal(const QSqlDatabase& db, qint64 rows)
{
    const QString before = QStringLiteral(
        "'{\"ID\":' || i || ',\"IDria\":' || (i / 10 + 1) || ',\"NumeroRIA\":\"' || (i / 10 + 1) "
        "|| '/2026\",\"CognomeNome\":\"ROSSI MARIO\",\"TotaleOre\":\"06.00\",\"Rimborso\":4000,"
        "\"Localita\":\"Costa\",\"Combo2\":\"Incendio boschivo\"}'");
    exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
    Transaction transaction(db);
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO TabellaStorico (ID, Quando, Computer, Utente, Tabella, Chiave, "
                 "Azione, Prima, Dopo, HashPrecedente, Hash, Anno, TrimID, IDria) SELECT i, "
                 "strftime('%Y-%m-%dT%H:%M:%fZ', '2000-01-01', '+' || (i * 345) || ' seconds'), "
                 "'PC-SEDE', 'mario', 'TabellaRIAdettagli', i, 'Modifica', %2, REPLACE(%2, "
                 "'06.00', '08.30'), hex(randomblob(32)), hex(randomblob(32)), "
                 "CAST(2000 + (i / 250) / 5 AS TEXT), 1 + (i / 250) % 5, i / 10 + 1 FROM n")
                 .arg(rows)
                 .arg(before));
    transaction.commit();
    exec(db, QStringLiteral("ANALYZE"));
}

void benchHistory(const QString& folder)
{
    out << "\nFinestra \"Storico modifiche\", ms (mediana di " << kRepeats << "):\n";
    for (const qint64 rows : {qint64(20'000), qint64(2'000'000)}) {
        const QString path = QStringLiteral("%1/storico-%2.sqlite").arg(folder).arg(rows);
        createRegister(path);
        const auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        const double filled = millisecondsOf([&] { fillJournal(db, rows); });
        // The last period and RIA of the journal, as a person looks at what was just done, and
        // the last whole day.
        const qint64 last = rows - 1;
        const QString year = QString::number(2000 + (last / 250) / 5);
        const int number = 1 + static_cast<int>((last / 250) % 5);
        const qint64 ria = last / 10 + 1;
        const QDate day = QDateTime::fromString(
                              scalar(db, QStringLiteral("SELECT Quando FROM TabellaStorico WHERE "
                                                        "ID = ?"),
                                     {rows - 500})
                                  .toString(),
                              Qt::ISODateWithMs)
                              .toLocalTime()
                              .date();
        qsizetype periodLines = 0, riaLines = 0, dayLines = 0;
        const double period = medianMilliseconds(
            [&] { periodLines = ChangeHistory::forPeriod(db, year, number).size(); }, kRepeats);
        const double oneRia = medianMilliseconds(
            [&] { riaLines = ChangeHistory::forRia(db, ria).size(); }, kRepeats);
        const double oneDay = medianMilliseconds(
            [&] { dayLines = ChangeHistory::between(db, day, day).size(); }, kRepeats);
        out << QStringLiteral("  %1 righe (riempito in %2 s): periodo %3 (%4 righe), RIA %5 (%6 "
                              "righe), giorno %7 (%8 righe)\n")
                   .arg(rows, 9)
                   .arg(filled / 1000, 0, 'f', 1)
                   .arg(period, 0, 'f', 2)
                   .arg(periodLines)
                   .arg(oneRia, 0, 'f', 3)
                   .arg(riaLines)
                   .arg(oneDay, 0, 'f', 2)
                   .arg(dayLines);
        out.flush();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    benchWrites(dir.path());
    benchHistory(dir.path());
    return 0;
}
