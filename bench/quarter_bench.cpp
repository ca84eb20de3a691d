// Times what a user waits for in the quarterly window on a long register and on one a
// hundredth of its size: the choice of a period, the reload of its lists painted on screen,
// the opening of a RIA's details, and the statement pages built and shown. The period
// measured holds the same rows at both sizes, so any difference comes from the size of the
// history.
#include "data/Sql.h"
#include "platform/ReadOnlyGrid.h"
#include "quarter/FormAggiorna.h"
#include "report/ReportPreviewWindow.h"
#include "ria/FormDettagliRIA.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace brevandia;

namespace {

constexpr int kYears = 20;
constexpr int kFullDetailRows = 200000;
constexpr int kDetailsPerRia = 8;
constexpr int kFullExpenseItems = 1200;
constexpr int kRepeats = 25;
// The period the window is timed on, the same at both sizes.
constexpr int kMeasuredRias = 300;
constexpr int kMeasuredItems = 15;

QTextStream out(stdout);

QString isoDay(int year, int quarter, int index)
{
    return QDate(year, (quarter - 1) * 3 + 1, 1).addDays(index % 90).toString(Qt::ISODate);
}

// One period with its RIAs (each with its volunteers) and its expense items.
void fillPeriod(const QSqlDatabase& db, int year, int quarter, int rias, int items)
{
    const QString label = QStringLiteral("%1 Trimestre").arg(quarter);
    const qint64 period = lastInsertId(
        exec(db,
             "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
             "VALUES (?, ?, ?, ?, ?, 3)",
             {QString::number(year), quarter, label, isoDay(year, quarter, 89), label}));
    for (int r = 0; r < rias; ++r) {
        const QString date = isoDay(year, quarter, r * 7);
        const qint64 ria = lastInsertId(exec(
            db,
            "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
            "VALUES (?, ?, ?, ?, ?)",
            {QString::number(year), quarter, QStringLiteral("%1/%2").arg(r + 1).arg(year), date,
             6.5}));
        for (int d = 0; d < kDetailsPerRia; ++d)
            exec(db,
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome, "
                 "TotaleOre, Rimborso) VALUES (?, ?, ?, ?, ?, '06.30', 4000)",
                 {ria, period, date, QString::number(r + 1), QStringLiteral("Volontario %1").arg(d)});
    }
    for (int i = 0; i < items; ++i)
        exec(db,
             "INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, "
             "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
             "VALUES (?, ?, ?, ?, 'CodiceB1', 'Carburante', 12345, 120000, 'Fattura', 3)",
             {QString::number(year), period, quarter, isoDay(year, quarter, i * 5)});
}

// `scale` of the full history: 20 years of quarters, then the measured first quarter of 2026.
void fillRegister(const QSqlDatabase& db, double scale)
{
    const int periods = kYears * 4;
    const int rias = std::max(1, int(kFullDetailRows * scale) / kDetailsPerRia);
    const int items = std::max(1, int(kFullExpenseItems * scale));
    Transaction transaction(db);
    for (int p = 0; p < periods; ++p) {
        // Spread the rows evenly, the first periods taking the remainder.
        const int periodRias = rias / periods + (p < rias % periods ? 1 : 0);
        const int periodItems = items / periods + (p < items % periods ? 1 : 0);
        fillPeriod(db, 2006 + p / 4, p % 4 + 1, periodRias, periodItems);
    }
    fillPeriod(db, 2026, 1, kMeasuredRias, kMeasuredItems);
    transaction.commit();
    exec(db, "ANALYZE");
}

double medianMs(const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figures
{
    double choose = 0, lists = 0, details = 0, statement = 0;
};

// Lets the windows paint and the closed ones go, as the event loop does between two clicks.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

Figures measure(double scale)
{
    test::TestFolder folder;
    QSqlDatabase db = folder.db();
    QElapsedTimer filling;
    filling.start();
    fillRegister(db, scale);
    const qint64 details = scalar(db, "SELECT COUNT(*) FROM TabellaRIAdettagli").toLongLong();
    out << QStringLiteral("register at %1: %2 RIA detail rows, %3 RIAs, %4 expense items, "
                          "%5 periods (filled in %6 s)\n")
               .arg(scale)
               .arg(details)
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRIA").toLongLong())
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaSpese").toLongLong())
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRend").toLongLong())
               .arg(filling.elapsed() / 1000.0, 0, 'f', 1);
    out.flush();

    // The statement's data source is open, as the splash leaves it.
    folder.context.reportData.open(folder.registerPath());
    FormAggiorna window(folder.context);
    window.show();
    window.load();
    auto* periods = window.findChild<QComboBox*>(QStringLiteral("Combo2"));
    auto* years = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    const int first = periods->findText(QStringLiteral("1 Trimestre"));
    Figures figures;
    figures.choose = medianMs([&] {
        years->setEditText(QStringLiteral("2026"));
        periods->setCurrentIndex(first);
        emit periods->activated(first);
    });
    figures.lists = medianMs([&] {
        window.LoadRiaList();
        window.LoadExpenseList();
        window.repaint();
    });
    auto* rias = window.findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1"));
    auto* detailsButton = window.findChild<QToolButton*>(QStringLiteral("Com_DettagliRIA"));
    figures.details = medianMs([&] {
        rias->selectRow(0);
        emit rias->rowClicked(0);
        detailsButton->click();
        auto* details = folder.windows.find<FormDettagliRIA>();
        if (details) {
            details->repaint();
            details->close();
        }
        settle();
    });
    auto* print = window.findChild<QToolButton*>(QStringLiteral("Com_Stampa"));
    figures.statement = medianMs([&] {
        print->click();
        settle();
    });
    if (!folder.dialogs.shown().isEmpty())
        out << "unexpected message: " << folder.dialogs.last().text << "\n";
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    out << QStringLiteral("Measured period: 1 Trimestre 2026, %1 RIAs, %2 detail rows, %3 expense "
                          "items; median of %4 runs.\n")
               .arg(kMeasuredRias)
               .arg(kMeasuredRias * kDetailsPerRia)
               .arg(kMeasuredItems)
               .arg(kRepeats);
    const Figures full = measure(1.0);
    const Figures small = measure(0.01);
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("operation"), -18)
               .arg(QStringLiteral("full (ms)"), 10)
               .arg(QStringLiteral("1/100 (ms)"), 11)
               .arg(QStringLiteral("ratio"), 7);
    const auto line = [](const QString& name, double a, double b) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(name, -18)
                   .arg(a, 10, 'f', 2)
                   .arg(b, 11, 'f', 2)
                   .arg(a / b, 7, 'f', 2);
    };
    line(QStringLiteral("choose period"), full.choose, small.choose);
    line(QStringLiteral("lists, painted"), full.lists, small.lists);
    line(QStringLiteral("open details"), full.details, small.details);
    line(QStringLiteral("statement pages"), full.statement, small.statement);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreviewWindow*>(widget))
            delete widget;
    return 0;
}
