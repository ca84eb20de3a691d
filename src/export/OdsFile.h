#pragma once

#include "data/readers/SheetTable.h"
#include "export/ZipWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace brevandia {

// The tables as one OpenDocument spreadsheet (.ods), a sheet each: numbers, amounts and dates
// as values a spreadsheet computes with (amounts shown with two decimals, dates dd/mm/yyyy),
// header rows in bold.
QByteArray odsBytes(const QList<SheetTable>& tables);

// The spreadsheet's content.xml alone.
QByteArray odsContent(const QList<SheetTable>& tables);

// Writes the file whole or not at all; throws Failure naming the path.
void writeOds(const QList<SheetTable>& tables, const QString& path);

class OdsContentWriter;

// The same spreadsheet written as its rows come: content.xml deflated into the package and
// handed to `out` piece by piece, never held whole. The package is whole after finish() only.
// Throws Failure (from `out`, or past the size a zip holds).
class OdsWriter : public SheetSink
{
public:
    explicit OdsWriter(ZipWriter::Output out);
    ~OdsWriter() override;
    OdsWriter(const OdsWriter&) = delete;
    OdsWriter& operator=(const OdsWriter&) = delete;

    void beginTable(const QString& name, const QStringList& header) override;
    void row(const QList<SheetCell>& cells) override;
    void endTable() override;
    void finish();

private:
    void handOn(qsizetype atLeast);

    std::unique_ptr<ZipWriter> zip_;
    std::unique_ptr<OdsContentWriter> content_;
};

} // namespace brevandia
