#include "export/ExportFiles.h"

#include "data/engine/Sql.h"
#include "data/readers/RegisterExport.h"
#include "export/CsvFile.h"
#include "export/OdsFile.h"
#include "export/SummarySheets.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace brevandia {

namespace {

// CSV rows go to the drive in pieces of about this size.
constexpr qsizetype kPiece = 256 * 1024;

// Every table as its CSV file and a sheet of the spreadsheet, written as the rows come. Every
// file is written and flushed before any replaces an earlier export (finish()): a full disk
// leaves the earlier export whole, never half old and half new.
class ExportSink : public SheetSink
{
public:
    ExportSink(const QString& folder, const QString& baseName, const QString& csvFolder)
        : csvDir_(csvFolder.isEmpty() ? folder : csvFolder), baseName_(baseName)
    {
        if (!csvDir_.exists() && !QDir().mkpath(csvDir_.path()))
            throw Failure(QStringLiteral("Impossibile creare la cartella %1.")
                              .arg(QDir::toNativeSeparators(csvDir_.path())));
        odsPath_ = QDir(folder).filePath(baseName + QStringLiteral(".ods"));
        // The rows hold volunteers' names: the owner's only, as the register.
        odsFile_ = std::make_unique<AtomicFile>(odsPath_, FileAccess::OwnerOnly,
                                                AtomicFile::Flush::FoldersBatched);
        ods_ = std::make_unique<OdsWriter>(
            [file = odsFile_.get()](QByteArrayView part) { file->write(part); });
    }

    void beginTable(const QString& name, const QStringList& header) override
    {
        csvPaths_ << csvDir_.filePath(QStringLiteral("%1 - %2.csv").arg(baseName_, name));
        csvFiles_.push_back(std::make_unique<AtomicFile>(csvPaths_.last(), FileAccess::OwnerOnly,
                                                         AtomicFile::Flush::FoldersBatched));
        csv_ = csvStart(header);
        rows_.insert(name, 0);
        table_ = name;
        ods_->beginTable(name, header);
    }

    void row(const QList<SheetCell>& cells) override
    {
        appendCsvRow(csv_, cells, cellBytes_);
        if (csv_.size() >= kPiece) {
            csvFiles_.back()->write(csv_);
            csv_.resize(0); // its room kept for the next piece
        }
        ++rows_[table_];
        ods_->row(cells);
    }

    void endTable() override
    {
        csvFiles_.back()->write(csv_);
        csv_.clear();
        csvFiles_.back()->finish();
        ods_->endTable();
    }

    ExportedFiles finish()
    {
        ods_->finish();
        odsFile_->finish();
        for (const std::unique_ptr<AtomicFile>& file : csvFiles_)
            file->commit();
        odsFile_->commit();
        // The renames kept through a power cut: one flush for each folder, not one a file.
        flushFolderOf(odsPath_);
        if (!csvPaths_.isEmpty() && QFileInfo(odsPath_).absoluteDir() != csvDir_)
            flushFolderOf(csvPaths_.first());
        return {csvPaths_ + QStringList{odsPath_}, rows_};
    }

private:
    QDir csvDir_;
    QString baseName_;
    QString odsPath_;
    std::unique_ptr<AtomicFile> odsFile_;
    std::unique_ptr<OdsWriter> ods_;
    QStringList csvPaths_;
    std::vector<std::unique_ptr<AtomicFile>> csvFiles_;
    QByteArray csv_;
    CellBytes cellBytes_;
    QString table_;
    QHash<QString, qint64> rows_;
};

} // namespace

QList<SheetTable> readExportTables(const QSqlDatabase& db, const PeriodRange& range)
{
    // The summaries and the rows of one committed state: the summary reads inside this one.
    const ReadSnapshot snapshot(db);
    QList<SheetTable> tables = summarySheets(readSummary(db, range));
    tables << readRegisterRows(db, range);
    return tables;
}

QStringList writeExportFiles(const QList<SheetTable>& tables, const QString& folder,
                             const QString& baseName, const QString& csvFolder)
{
    ExportSink sink(folder, baseName, csvFolder);
    for (const SheetTable& table : tables)
        sink.table(table);
    return sink.finish().paths;
}

ExportedFiles exportRange(const QSqlDatabase& db, const PeriodRange& range, const QString& folder,
                          const QString& baseName, const QString& csvFolder)
{
    // The summaries and the rows of one committed state, read while the files are written.
    const ReadSnapshot snapshot(db);
    ExportSink sink(folder, baseName, csvFolder);
    for (const SheetTable& table : summarySheets(readSummary(db, range)))
        sink.table(table);
    readRegisterRows(db, range, sink);
    return sink.finish();
}

} // namespace brevandia
