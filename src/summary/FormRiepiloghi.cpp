/*
 * Runs the summary window: a year or range picked in the boxes is read from the register, shaped
 * into tables and laid into three grids. showRange is the one place that fills the grids, and it
 * remembers the range in shown_; the print, PDF and export handlers start from that range, not
 * from the boxes, and read the register again. load must run first, since it opens the connection
 * the other reads need. Work that can fail goes through guarded, which reports through the
 * dialogs.
 */
#include "summary/FormRiepiloghi.h"

#include "config/OpenRegisterConnection.h"
#include "platform/GuardedWork.h"
#include "data/tables/AssociationRecord.h"
#include "data/readers/PeriodChoices.h"
#include "data/tables/PeriodTable.h"
#include "export/ExportFiles.h"
#include "export/SummarySheets.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "report/ReportOutput.h"
#include "summary/SummaryReport.h"
#include "ui_FormRiepiloghi.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>

namespace brevandia {

namespace {

const QString kShowFirst =
    QStringLiteral("Scegli prima l'anno, o i periodi, e premi \"Mostra\".");

} // namespace

FormRiepiloghi::FormRiepiloghi(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context),
      ui_(std::make_unique<Ui::FormRiepiloghi>())
{
    ui_->setupUi(this);
    centreOnScreen(*this); // placed here, not cascaded by the desktop under a bottom panel
    // Closing destroys the window, so it must be created with new and not be touched after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The position in the list stands for the period number, index 0 for period 1; setRangeBoxes
    // and rangeOfBoxes count on that shift of one.
    for (QComboBox* labels : {ui_->Combo_DalPeriodo, ui_->Combo_AlPeriodo})
        labels->addItems(PeriodChoices::labels());
    // By default Enter would add a typed year to the list, and the findText test below tells
    // listed years from typed ones.
    for (QComboBox* year : {ui_->Combo_Anno, ui_->Combo_DalAnno, ui_->Combo_AlAnno})
        year->setInsertPolicy(QComboBox::NoInsert);
    for (QTableWidget* grid : {ui_->Grid_Volontari, ui_->Grid_Tipi, ui_->Grid_Categorie}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->verticalHeader()->hide();
    }

    connect(ui_->Combo_Anno, &QComboBox::activated, this, &FormRiepiloghi::Combo_Anno_Confirmed);
    // Enter on a year of the list is reported by the combo box as a pick; only a year that the
    // list lacks is shown from here, so that one Enter reads the register once.
    connect(ui_->Combo_Anno->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (ui_->Combo_Anno->findText(ui_->Combo_Anno->currentText()) < 0)
            Combo_Anno_Confirmed();
    });
    connect(ui_->Com_Mostra, &QPushButton::clicked, this, &FormRiepiloghi::Com_Mostra_Click);
    connect(ui_->Com_Stampa, &QPushButton::clicked, this, &FormRiepiloghi::Com_Stampa_Click);
    connect(ui_->Com_Pdf, &QPushButton::clicked, this, &FormRiepiloghi::Com_Pdf_Click);
    connect(ui_->Com_Esporta, &QPushButton::clicked, this, &FormRiepiloghi::Com_Esporta_Click);
    connect(ui_->Cmd_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// Defined here, where Ui::FormRiepiloghi is a complete type, as the unique_ptr needs to delete it;
// the header only declares it.
FormRiepiloghi::~FormRiepiloghi() = default;

void FormRiepiloghi::load(const QString& year)
{
    guarded([&] {
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        const QStringList years = PeriodTable::years(db());
        // Filling the lists does not start a read: activated is emitted only for a choice by the
        // user.
        for (QComboBox* box : {ui_->Combo_Anno, ui_->Combo_DalAnno, ui_->Combo_AlAnno}) {
            box->clear();
            box->addItems(years);
        }
        // A blank year means the current one by the context's clock.
        const QString wanted = year.trimmed().isEmpty()
                                   ? QString::number(context_.clock.today().year())
                                   : year.trimmed();
        ui_->Combo_Anno->setEditText(wanted);
        // A year typed next replaces the one shown, as a person expects of a filled box.
        ui_->Combo_Anno->lineEdit()->selectAll();
        setRangeBoxes(PeriodRange::wholeYear(wanted));
        // A year box left empty or half typed opens the window without a summary.
        static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        if (fourDigits.match(wanted).hasMatch())
            showRange(PeriodRange::wholeYear(wanted));
    });
}

void FormRiepiloghi::guarded(const std::function<void()>& work)
{
    runGuarded(context_.dialogs, work);
}

QSqlDatabase FormRiepiloghi::db() const
{
    return requireOpen(connection_);
}

void FormRiepiloghi::setRangeBoxes(const PeriodRange& range)
{
    ui_->Combo_DalAnno->setEditText(range.fromYear);
    ui_->Combo_AlAnno->setEditText(range.toYear);
    // Period numbers start at 1 and list positions at 0: the fourth period sits at index 3.
    ui_->Combo_DalPeriodo->setCurrentIndex(range.fromNumber - 1);
    ui_->Combo_AlPeriodo->setCurrentIndex(range.toNumber - 1);
}

PeriodRange FormRiepiloghi::rangeOfBoxes() const
{
    PeriodRange range;
    range.fromYear = PeriodTable::requireYear(ui_->Combo_DalAnno->currentText());
    range.toYear = PeriodTable::requireYear(ui_->Combo_AlAnno->currentText());
    range.fromNumber = ui_->Combo_DalPeriodo->currentIndex() + 1;
    range.toNumber = ui_->Combo_AlPeriodo->currentIndex() + 1;
    // The period number counts only within one year: period 4 of 2023 to period 1 of 2024 passes,
    // period 3 to period 1 of 2024 is refused. Years compare as text, which gives the order of
    // time while they have four digits.
    if (range.fromYear > range.toYear ||
        (range.fromYear == range.toYear && range.fromNumber > range.toNumber))
        throw Failure(QStringLiteral("Il periodo iniziale (%1 %2) viene dopo quello finale "
                                     "(%3 %4): scambiarli e premere di nuovo \"Mostra\".")
                          .arg(ui_->Combo_DalPeriodo->currentText(), range.fromYear,
                               ui_->Combo_AlPeriodo->currentText(), range.toYear));
    return range;
}

PeriodRange FormRiepiloghi::shownRange() const
{
    // shown_ stays empty until a summary has been shown without failing, so an output cannot start
    // with no range.
    if (!shown_)
        throw Failure(kShowFirst);
    return *shown_;
}

void FormRiepiloghi::Combo_Anno_Confirmed()
{
    guarded([this] {
        const QString year = PeriodTable::requireYear(ui_->Combo_Anno->currentText());
        setRangeBoxes(PeriodRange::wholeYear(year));
        showRange(PeriodRange::wholeYear(year));
    });
}

void FormRiepiloghi::Com_Mostra_Click()
{
    guarded([this] { showRange(rangeOfBoxes()); });
}

void FormRiepiloghi::showRange(const PeriodRange& range)
{
    // The register is read before the first grid is touched: if the read throws, the grids, the
    // label and shown_ keep the previous summary.
    const RegisterSummary summary = readSummary(db(), range);
    const QList<SheetTable> sheets = summarySheets(summary);
    // Taken by position: summarySheets must return at least three tables, in the order volunteers,
    // types, categories.
    fillGrid(*ui_->Grid_Volontari, sheets[0]);
    fillGrid(*ui_->Grid_Tipi, sheets[1]);
    fillGrid(*ui_->Grid_Categorie, sheets[2]);
    QStringList periods;
    for (const SummaryPeriod& period : summary.periods)
        periods << period.label + QChar(' ') + period.year;
    ui_->Label_Periodi->setText(
        periods.isEmpty()
            ? QStringLiteral("Nessun periodo nel registro per %1.").arg(range.text())
            : QStringLiteral("Riepilogo %1. Periodi: %2.").arg(range.text(),
                                                              periods.join(QStringLiteral(", "))));
    // Set last, so the outputs get a range only once its tables are in the grids. A range without
    // periods counts as shown too.
    shown_ = range;
}

void FormRiepiloghi::fillGrid(QTableWidget& grid, const SheetTable& table)
{
    // clear() deletes the old items and titles but keeps the row and column counts, so both are
    // set again before new items go in.
    grid.clear();
    grid.setColumnCount(int(table.header.size()));
    grid.setRowCount(int(table.rows.size()));
    grid.setHorizontalHeaderLabels(table.header);
    for (int r = 0; r < table.rows.size(); ++r) {
        const QList<SheetCell>& row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            // setItem below hands the item to the grid, which then deletes it.
            auto* item = new QTableWidgetItem(shownCell(row[c]));
            if (row[c].kind != SheetCell::Kind::Text)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Bold goes to the last row by position, so a table must end with its totals; in a
            // table of one row, that row is bold.
            if (r == table.rows.size() - 1) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            grid.setItem(r, c, item);
        }
    }
    grid.resizeColumnsToContents();
}

QString FormRiepiloghi::proposedPath(const QString& extension) const
{
    // Characters that file names may not hold on Windows; each becomes a dash, so a slash in the
    // range's text does not turn into a folder.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    QString name = QStringLiteral("Riepilogo %1").arg(shown_ ? shown_->text() : QString());
    name.replace(unsafe, QStringLiteral("-"));
    return QDir(report::documentsFolder()).filePath(name.trimmed() + extension);
}

void FormRiepiloghi::Com_Stampa_Click()
{
    guarded([this] {
        // Throws before any dialog opens when no summary has been shown.
        const PeriodRange range = shownRange();
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer, kA4LandscapeTwips);
        printer.setDocName(QStringLiteral("Riepilogo %1").arg(range.text()));
        if (!context_.dialogs.choosePrinter(printer, QStringLiteral("Stampa riepilogo")))
            return;
        // Repeated because the dialog can change the printer's paper and orientation, while the
        // pages are laid out for A4 landscape only. The first call gives the dialog its starting
        // values.
        report::preparePrinter(printer, kA4LandscapeTwips);
        // Read after the dialog, so a cancelled print costs no read.
        const RegisterSummary summary = readSummary(db(), range);
        const QList<report::ReportLayout> pages =
            summaryPages(summarySheets(summary), loadAssociationRecord(db()), range.text(),
                         context_.clock.today());
        if (!report::printDocument(printer, pages))
            throw Failure(QStringLiteral("Impossibile stampare: la stampante non risponde. "
                                         "Controllare che sia accesa e collegata, poi "
                                         "riprovare."));
    });
}

void FormRiepiloghi::Com_Pdf_Click()
{
    guarded([this] {
        const PeriodRange range = shownRange();
        const std::optional<QString> chosen = context_.dialogs.saveFileName(
            QStringLiteral("Salva in PDF"), proposedPath(QStringLiteral(".pdf")),
            QStringLiteral("Documenti PDF (*.pdf)"));
        // A cancelled dialog and an empty name both end here, without a file and without a
        // message.
        if (!chosen || chosen->isEmpty())
            return;
        const QString path = report::withPdfEnding(*chosen);
        const RegisterSummary summary = readSummary(db(), range);
        report::writePdf(summaryPages(summarySheets(summary), loadAssociationRecord(db()),
                                      range.text(), context_.clock.today()),
                         path, QStringLiteral("Riepilogo %1").arg(range.text()));
        context_.dialogs.information(
            QStringLiteral("Il file PDF è stato salvato:\n%1").arg(QDir::toNativeSeparators(path)));
    });
}

void FormRiepiloghi::Com_Esporta_Click()
{
    guarded([this] {
        const PeriodRange range = shownRange();
        const std::optional<QString> chosen = context_.dialogs.saveFileName(
            QStringLiteral("Esporta per il foglio di calcolo"), proposedPath(QStringLiteral(".ods")),
            QStringLiteral("Foglio di calcolo OpenDocument (*.ods)"));
        if (!chosen || chosen->isEmpty())
            return;
        const QFileInfo file(*chosen);
        // "Riepilogo 2024.ods" gives the base "Riepilogo 2024" and the folder "Riepilogo 2024 -
        // CSV"; the ending is matched in any case, and a name without it is used whole.
        QString base = file.fileName();
        if (base.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive))
            base.chop(4);
        // The file named is the one written there; the tables one by one go into a folder
        // named after it, rather than beside it.
        const QString csvFolder = file.dir().filePath(base + QStringLiteral(" - CSV"));
        exportRange(db(), range, file.absolutePath(), base, csvFolder);
        context_.dialogs.information(
            QStringLiteral("Foglio di calcolo salvato:\n%1\n\nLe stesse tabelle, una per file "
                           "CSV, sono nella cartella:\n%2")
                .arg(QDir::toNativeSeparators(file.absoluteFilePath()),
                     QDir::toNativeSeparators(csvFolder)));
    });
}

} // namespace brevandia
