// The quarterly window on a register filled with a long history, for the bench programs: the
// rows it is filled with and the user's timed actions on it.
#pragma once

#include "Timing.h"
#include "data/engine/Sql.h"
#include "platform/ReadOnlyGrid.h"
#include "quarter/FormAggiorna.h"
#include "ria/FormDettagliRIA.h"
#include "summary/FormRiepiloghi.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace brevandia::bench {

inline QTextStream out(stdout);


constexpr int kYears = 20;
constexpr int kFullDetailRows = 200000;
constexpr int kDetailsPerRia = 8;
constexpr int kFullExpenseItems = 1200;
constexpr int kRepeats = 25;
// The period the window is timed on, the same at both sizes.
constexpr int kMeasuredRias = 300;
constexpr int kMeasuredItems = 15;

inline QString isoDay(int year, int quarter, int index)
{
    return QDate(year, (quarter - 1) * 3 + 1, 1).addDays(index % 90).toString(Qt::ISODate);
}

// One period with its RIAs (each with its volunteers) and its expense items.
inline void fillPeriod(const QSqlDatabase& db, int year, int quarter, int rias, int items)
{
    const QString label = QStringLiteral("%1 Trimestre").arg(quarter);
    const qint64 period = insertReturningKey(
        db,
        "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
        "VALUES (?, ?, ?, ?, ?, 3)",
        "RendID", {QString::number(year), quarter, label, isoDay(year, quarter, 89), label});
    for (int r = 0; r < rias; ++r) {
        const QString date = isoDay(year, quarter, r * 7);
        const qint64 ria = insertReturningKey(
            db,
            "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
            "VALUES (?, ?, ?, ?, ?)",
            "IDria",
            {QString::number(year), quarter, QStringLiteral("%1/%2").arg(r + 1).arg(year), date,
             6.5});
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
inline void fillRegister(const QSqlDatabase& db, double scale)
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
    // The statement names the association; without it a warning would stand in the timings.
    exec(db, "UPDATE TabellaAssociazione SET RagioneSociale = 'Protezione Civile' WHERE ID = 1");
    transaction.commit();
    exec(db, "ANALYZE");
}

// Lets the windows paint and the closed ones go, as the event loop does between two clicks.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One register with the quarterly window open on it, and the user's actions on it.
class Session
{
public:
    explicit Session(double scale)
        : Session(QString::number(scale), [scale](const QSqlDatabase& db) { fillRegister(db, scale); })
    {
    }

    // The register filled by `fill` (for instance a copy of another session's rows).
    Session(const QString& name, const std::function<void(const QSqlDatabase&)>& fill)
    {
        QSqlDatabase db = folder_.db();
        QElapsedTimer filling;
        filling.start();
        fill(db);
        open(name, filling.elapsed());
    }

    // A copy of the register file `registerFile`, made before any connection opens the folder's
    // register, so that a register generated once serves every run.
    Session(const QString& name, const QString& registerFile)
    {
        QElapsedTimer copying;
        copying.start();
        const QString path = folder_.registerPath();
        if (!QFile::remove(path) || !QFile::copy(registerFile, path))
            qFatal("cannot copy %s", qPrintable(registerFile));
        open(name, copying.elapsed());
    }

    ~Session()
    {
        // The statement's windows go before the register they were read from.
        folder_.windows.closeAll();
        settle();
        if (!folder_.dialogs.shown().isEmpty())
            out << "unexpected message: " << folder_.dialogs.last().text << "\n";
    }

private:
    void open(const QString& name, qint64 preparedMs)
    {
        QSqlDatabase db = folder_.db();
        out << QStringLiteral("register %1: %2 RIA detail rows, %3 RIAs, %4 expense items, "
                              "%5 periods (made in %6 s)\n")
                   .arg(name)
                   .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRIAdettagli").toLongLong())
                   .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRIA").toLongLong())
                   .arg(scalar(db, "SELECT COUNT(*) FROM TabellaSpese").toLongLong())
                   .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRend").toLongLong())
                   .arg(preparedMs / 1000.0, 0, 'f', 1);
        out.flush();
        // The statement's data source is open, as the splash leaves it.
        folder_.context.reportData.open(folder_.registerAddress());
        window_ = std::make_unique<FormAggiorna>(folder_.context);
        window_->show();
        window_->load();
    }

public:
    QSqlDatabase db() { return folder_.db(); }
    RegisterAddress address() const { return folder_.registerAddress(); }

    void choosePeriod()
    {
        auto* periods = child<QComboBox>("Combo2");
        child<QComboBox>("Combo1")->setEditText(QStringLiteral("2026"));
        const int first = periods->findText(QStringLiteral("1 Trimestre"));
        periods->setCurrentIndex(first);
        emit periods->activated(first);
    }
    void loadLists()
    {
        window_->LoadRiaList();
        window_->LoadExpenseList();
        window_->repaint();
    }
    void openDetails()
    {
        auto* rias = child<ReadOnlyGrid>("MSFlexGrid1");
        rias->selectRow(0);
        emit rias->rowClicked(0);
        child<QToolButton>("Com_DettagliRIA")->click();
        if (auto* details = folder_.windows.find<FormDettagliRIA>()) {
            details->repaint();
            details->close();
        }
        settle();
    }
    void printStatement()
    {
        child<QToolButton>("Com_Stampa")->click();
        settle();
    }
    // A second quarterly window opened, loaded and painted, then closed.
    void openWindow()
    {
        openAndClose(new FormAggiorna(folder_.context), [](FormAggiorna& window) { window.load(); });
    }
    void choosePeriodPainted()
    {
        choosePeriod();
        window_->repaint();
    }
    // Another RIA of the list each time, as a click on its row.
    void selectRia()
    {
        auto* rias = child<ReadOnlyGrid>("MSFlexGrid1");
        selectedRow_ = 1 - selectedRow_;
        rias->selectRow(selectedRow_);
        emit rias->rowClicked(selectedRow_);
        window_->repaint();
    }
    // The details window of the first RIA left open, for the typing in its boxes.
    FormDettagliRIA* showDetails()
    {
        auto* rias = child<ReadOnlyGrid>("MSFlexGrid1");
        rias->selectRow(0);
        emit rias->rowClicked(0);
        child<QToolButton>("Com_DettagliRIA")->click();
        return folder_.windows.find<FormDettagliRIA>();
    }
    // A name typed key by key in the volunteer box, the completion list following each key.
    static void typeName(FormDettagliRIA& details, const QString& typed)
    {
        auto* box = details.findChild<QLineEdit*>(QStringLiteral("Text_CognomeNome"));
        box->clear();
        QTest::keyClicks(box, typed);
        settle();
    }
    static void closeDetails(FormDettagliRIA& details)
    {
        details.findChild<QLineEdit*>(QStringLiteral("Text_CognomeNome"))->clear();
        details.close();
        settle();
    }
    // Cerca: the text typed and Invio, the list of RIAs found shown.
    void search(const QString& typed)
    {
        auto* box = child<QLineEdit>("Text_Cerca");
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
        window_->repaint();
    }
    // Riepiloghi opened on one year, its tables filled and painted, then closed.
    void summaryYear(const QString& year)
    {
        openAndClose(new FormRiepiloghi(folder_.context),
                     [&year](FormRiepiloghi& window) { window.load(year); });
    }

private:
    // A window shown, loaded and painted, then closed (it deletes itself on closing).
    template <class W, class Load> static void openAndClose(W* window, const Load& load)
    {
        QPointer<W> alive(window);
        window->show();
        load(*window);
        window->repaint();
        window->close();
        settle();
        delete alive.data();
    }

    template <class T> T* child(const char* name) const
    {
        return window_->findChild<T*>(QLatin1String(name));
    }

    test::TestFolder folder_;
    std::unique_ptr<FormAggiorna> window_;
    int selectedRow_ = 0;
};

} // namespace brevandia::bench
