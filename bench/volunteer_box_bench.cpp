// The RIA details window's volunteer box on a register of 5,000 volunteers beside one of 50,
// both with the same detail rows: the window opened (its list of the register's people built),
// a name completed, and a row added with its checks (the person on the RIA's date, the days of
// service). The two registers are timed in turn, so that a busy moment of the machine weighs
// on both alike; the medians are printed with their ratio.
// The goal: the window opened and a name completed on 5,000 volunteers and two million detail
// rows within 1.2 times the same on 50. Usage: volunteer_box_bench [--repeats N] [--rows N]
#include "Timing.h"
#include "data/engine/Sql.h"
#include "data/tables/VolunteerRegister.h"
#include "data/values/FiscalCode.h"
#include "ria/FormDettagliRIA.h"
#include "support/TestFolder.h"
#include "VolunteerBenchRows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace brevandia;

using brevandia::bench::median;

namespace {

QTextStream out(stdout);

QString surnameOf(int number)
{
    QString letters;
    for (int i = 0; i < 6; ++i, number /= 26)
        letters.prepend(QChar('A' + number % 26));
    return letters.at(0) + letters.mid(1).toLower();
}

QString codeFor(int number)
{
    QString letters;
    for (int i = 0; i < 6; ++i, number /= 26)
        letters.prepend(QChar('A' + number % 26));
    const QString first15 = letters + QStringLiteral("80A01H501");
    return first15 + FiscalCode::checkCharacter(first15);
}

struct Register
{
    int people = 0;
    std::unique_ptr<test::TestFolder> folder;
    RiaOfPeriod ria;
};

// `people` volunteers, and `rows` detail rows over 4,000 RIAs of one period, each naming one of
// the first 50 people (the same rows in both registers).
void fill(Register& reg, int rows)
{
    const QSqlDatabase db = reg.folder->db();
    Transaction transaction(db);
    for (int i = 0; i < reg.people; ++i) {
        VolunteerFacts facts;
        facts.surname = surnameOf(i);
        facts.name = QStringLiteral("Nome%1").arg(i % 97);
        facts.fiscalCode = codeFor(i);
        facts.serviceBegan = QDate(2015, 1, 1);
        VolunteerRegister::enrol(db, facts);
    }
    const qint64 period = insertReturningKey(
        db, "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
            "VALUES ('2026', 1, '1 Trimestre', '2026-01-10', '', 3)",
        "RendID", {});
    const qint64 ria = insertReturningKey(
        db, "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
            "VALUES ('2026', 1, '1', '2026-03-05', 8)",
        "IDria", {});
    transaction.commit();
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << surnameOf(i) + QStringLiteral(" Nome%1").arg(i % 97);
    bench::writeDetailRows(db, 100000, period, rows, names, true);
    reg.ria = {ria, period, QStringLiteral("1"), QStringLiteral("05/03/2026")};
}

struct Times
{
    QList<double> current, open, complete, add;
};

void timeOnce(Register& reg, Times& times)
{
    QWidget quarterly;
    QElapsedTimer clock;
    clock.start();
    // What the register of volunteers' own reading costs, within the opening and the add.
    VolunteerRegister::current(reg.folder->db());
    times.current << clock.nsecsElapsed() / 1e6;
    clock.restart();
    auto* window = new FormDettagliRIA(reg.folder->context, &quarterly, reg.ria);
    window->load();
    window->show();
    times.open << clock.nsecsElapsed() / 1e6;

    auto* name = window->findChild<QLineEdit*>(QStringLiteral("Text_CognomeNome"));
    clock.restart();
    // What a typed "Bb" asks of the list: the entries that hold it.
    name->completer()->setCompletionPrefix(QStringLiteral("Bb"));
    const int found = name->completer()->completionCount();
    times.complete << clock.nsecsElapsed() / 1e6;
    if (found == 0)
        out << "no name completed\n";

    name->setText(surnameOf(7) + QStringLiteral(" Nome7"));
    window->findChild<QLineEdit*>(QStringLiteral("Text_OraIniz"))->setText(QStringLiteral("08:00"));
    window->findChild<QLineEdit*>(QStringLiteral("Text_OraFine"))->setText(QStringLiteral("12:00"));
    clock.restart();
    window->findChild<QToolButton*>(QStringLiteral("Cmd_Add"))->click();
    times.add << clock.nsecsElapsed() / 1e6;
    delete window;
    exec(reg.folder->db(), "DELETE FROM TabellaRIAdettagli WHERE IDria = ?", {reg.ria.riaId});
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString& name, int fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : fallback;
    };
    const int repeats = option(QStringLiteral("--repeats"), 15);
    const int rows = option(QStringLiteral("--rows"), 2000000);

    std::vector<Register> registers;
    for (const int people : {50, 5000}) {
        Register reg;
        reg.people = people;
        reg.folder = std::make_unique<test::TestFolder>();
        QElapsedTimer filling;
        filling.start();
        fill(reg, rows);
        out << people << " volunteers, " << rows << " detail rows: filled in "
            << QString::number(filling.elapsed() / 1000.0, 'f', 1) << " s\n";
        registers.push_back(std::move(reg));
    }
    QList<Times> times(registers.size());
    for (int run = 0; run < repeats; ++run)
        for (size_t r = 0; r < registers.size(); ++r)
            timeOnce(registers[r], times[r]);
    out.flush();
    // The answers the add gets, none expected: every name is enrolled and serving.
    if (!registers[0].folder->dialogs.unexpected().isEmpty() ||
        !registers[1].folder->dialogs.unexpected().isEmpty())
        out << "unexpected boxes: " << registers[1].folder->dialogs.unexpected().join("; ") << "\n";

    out << QStringLiteral("median of %1 runs (ms)      50 volunteers  5000 volunteers  ratio\n")
               .arg(repeats);
    const auto line = [&](const char* what, QList<double> Times::*field) {
        const double small = median(times[0].*field);
        const double large = median(times[1].*field);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QString::fromLatin1(what), -26)
                   .arg(small, 14, 'f', 1)
                   .arg(large, 16, 'f', 1)
                   .arg(small > 0 ? large / small : 0, 6, 'f', 2);
    };
    line("register's people read", &Times::current);
    line("window opened", &Times::open);
    line("name completed", &Times::complete);
    line("row added with its checks", &Times::add);

    out << Qt::endl
        << QStringLiteral("goal, %1 detail rows: 5000 volunteers within 1.2x of 50").arg(rows)
        << Qt::endl;
    const auto goal = [&](const QString& what, const std::function<double(const Times&)>& of) {
        bench::goalLine(out, what, of(times[0]), of(times[1]));
    };
    goal(QStringLiteral("window opened"), [](const Times& t) { return median(t.open); });
    goal(QStringLiteral("name completed"), [](const Times& t) { return median(t.complete); });
    goal(QStringLiteral("opened and a name completed"), [](const Times& t) {
        QList<double> both;
        for (qsizetype i = 0; i < t.open.size(); ++i)
            both << t.open[i] + t.complete[i];
        return median(both);
    });
    return 0;
}
