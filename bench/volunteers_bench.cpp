// Opens "Registro dei volontari" on a register of 5,000 volunteers beside one of 50, and times
// what the window and the printout do with them: the window shown and its list filled, the
// current state read, the chain checked, the printout's pages laid out. The two registers are
// timed in turn, so that a busy moment of the machine weighs on both alike; the medians are
// printed with their ratio. Both registers hold the same detail rows (two million unless told),
// naming the first 50 people. The goal: the window opened and its list filled on 5,000
// volunteers within 1.2 times the same on 50. Usage: volunteers_bench [--repeats N] [--rows N]
#include "Timing.h"
#include "data/engine/Sql.h"
#include "data/tables/VolunteerRegister.h"
#include "data/values/FiscalCode.h"
#include "support/TestFolder.h"
#include "VolunteerBenchRows.h"
#include "volunteers/FormVolontari.h"
#include "volunteers/VolunteerRegisterPages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace brevandia;

using brevandia::bench::median;

namespace {

QTextStream out(stdout);

// A codice fiscale of its own for each number: six letters from the number, a fixed birth,
// the check character computed.
QString codeFor(int number)
{
    QString letters;
    for (int i = 0; i < 6; ++i, number /= 26)
        letters.prepend(QChar('A' + number % 26));
    const QString first15 = letters + QStringLiteral("80A01H501");
    return first15 + FiscalCode::checkCharacter(first15);
}

void enrol(const QSqlDatabase& db, int people)
{
    Transaction transaction(db);
    for (int i = 0; i < people; ++i) {
        VolunteerFacts facts;
        facts.surname = QStringLiteral("Cognome%1").arg(i, 5, 10, QChar('0'));
        facts.name = QStringLiteral("Nome%1").arg(i % 97);
        facts.fiscalCode = codeFor(i);
        facts.birthPlace = QStringLiteral("Ovada");
        facts.birthDate = QDate(1980, 1, 1);
        facts.residence = QStringLiteral("Via Roma %1, Ovada").arg(i);
        facts.serviceBegan = QDate(2015, 1, 1).addDays(i % 3000);
        facts.occasional = i % 7 == 0;
        VolunteerRegister::enrol(db, facts);
    }
    transaction.commit();
}

struct Register
{
    int people;
    std::unique_ptr<test::TestFolder> folder;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int repeats = 15;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--repeats")); at >= 0 && at + 1 < args.size())
        repeats = std::max(1, args[at + 1].toInt());
    int rows = 2000000;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rows")); at >= 0 && at + 1 < args.size())
        rows = std::max(1, args[at + 1].toInt());

    std::vector<Register> registers;
    for (const int people : {50, 5000}) {
        Register r{people, std::make_unique<test::TestFolder>()};
        QElapsedTimer filling;
        filling.start();
        enrol(r.folder->db(), people);
        const qint64 period = insertReturningKey(
            r.folder->db(),
            "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
            "VALUES ('2026', 1, '1 Trimestre', '2026-01-10', '', 3)",
            "RendID", {});
        QStringList names;
        for (int i = 0; i < 50; ++i)
            names << QStringLiteral("Cognome%1 Nome%2").arg(i, 5, 10, QChar('0')).arg(i % 97);
        bench::writeDetailRows(r.folder->db(), 100000, period, rows, names, true);
        out << people << " volontari iscritti e " << rows << " righe di dettaglio in "
            << filling.elapsed() << " ms" << Qt::endl;
        registers.push_back(std::move(r));
    }

    const QList<std::pair<QString, std::function<void(test::TestFolder&)>>> steps{
        {QStringLiteral("finestra aperta e elenco"),
         [](test::TestFolder& folder) {
             auto* window = new FormVolontari(folder.context);
             window->show();
             window->load();
             QApplication::processEvents();
             if (window->findChild<QTableView*>(QStringLiteral("Grid_Volontari"))->model()->rowCount() == 0)
                 qFatal("empty list");
             delete window;
         }},
        {QStringLiteral("stato attuale (current)"),
         [](test::TestFolder& folder) { VolunteerRegister::current(folder.db()); }},
        {QStringLiteral("verifica della catena"),
         [](test::TestFolder& folder) { VolunteerRegister::verify(folder.db()); }},
        {QStringLiteral("pagine della stampa"),
         [](test::TestFolder& folder) {
             volunteerRegisterPages(readVolunteerRegisterPrintout(folder.db()), QDate(2026, 12, 31));
         }},
    };
    out << Qt::endl << "mediana di " << repeats << " ripetizioni, ms" << Qt::endl;
    out << QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("passo"), -28)
                                         .arg(QStringLiteral("50"), 10)
                                         .arg(QStringLiteral("5000"), 10)
                                         .arg(QStringLiteral("rapporto"), 10)
        << Qt::endl;
    std::pair<double, double> window{0, 0};
    for (const auto& [name, step] : steps) {
        QList<double> times[2];
        for (int i = 0; i < repeats; ++i)
            for (int r = 0; r < 2; ++r) {
                QElapsedTimer timer;
                timer.start();
                step(*registers[r].folder);
                times[r] << timer.nsecsElapsed() / 1e6;
            }
        const double small = median(times[0]), large = median(times[1]);
        if (window.first == 0)
            window = {small, large};
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(name, -28)
                   .arg(small, 10, 'f', 2)
                   .arg(large, 10, 'f', 2)
                   .arg(small > 0 ? large / small : 0, 10, 'f', 2)
            << Qt::endl;
    }
    out << Qt::endl
        << QStringLiteral("obiettivo, %1 righe di dettaglio: 5000 volontari entro 1,2 volte 50")
               .arg(rows)
        << Qt::endl;
    bench::goalLine(out, QStringLiteral("finestra aperta e elenco"), window.first, window.second);
    return 0;
}
