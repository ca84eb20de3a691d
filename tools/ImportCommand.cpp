#include "AdminCommands.h"

#include "config/AccessReader.h"
#include "config/ProgramFolderSetup.h"
#include "data/import/AccessFrames.h"
#include "data/import/AccessImport.h"
#include "data/import/MdbSource.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace admin {

namespace {

// --name value pairs and bare flags; nothing when an option is unknown or repeated, or a
// value is missing.
std::optional<QHash<QString, QString>> readFlags(const QStringList& args, const QStringList& valued,
                                                 const QStringList& flags)
{
    QHash<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& name = args[i];
        if (options.contains(name))
            return std::nullopt;
        if (flags.contains(name))
            options.insert(name, QString());
        else if (valued.contains(name) && i + 1 < args.size())
            options.insert(name, args[++i]);
        else
            return std::nullopt;
    }
    return options;
}

// Points agg.ini at the new register, in one write, as the settings window does.
void pointConfigAt(const QString& config, const QString& registerPath)
{
    const QFileInfo configInfo(config);
    const QString iniPath = configInfo.isDir() ? QDir(config).filePath(QStringLiteral("agg.ini"))
                                               : configInfo.absoluteFilePath();
    try {
        brevandia::pointConfigurationFileAt(iniPath, registerPath);
    } catch (const brevandia::Failure& failure) {
        throw brevandia::Failure(
            QStringLiteral("Il registro è stato importato, ma il file %1 non si può scrivere: "
                           "indicarvi a mano il nuovo registro (prov_conn=SQLite, db_conn=%2).\n%3")
                .arg(iniPath, QFileInfo(registerPath).fileName(), failure.description()));
    }
    out() << "Configurazione aggiornata: " << iniPath << Qt::endl;
}

// This very program reads the Access file, as a child held to the reader's limits: a damaged
// file that hangs or crashes libmdb ends the child, never the command.
brevandia::AccessReadLimits ownReader()
{
    brevandia::AccessReadLimits limits;
    limits.program = QCoreApplication::applicationFilePath();
    return limits;
}

QString csvField(const brevandia::import::SourceValue& value)
{
    if (value.null)
        return QString();
    QString text = value.text;
    return QChar('"') + text.replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

} // namespace

// import --mdb FILE --to NEW [--config AGG_INI] [--lenient]: an Access register brought over
// into a new register file.
int importRegister(const QStringList& args)
{
    const auto options = readFlags(
        args, {QStringLiteral("--mdb"), QStringLiteral("--to"), QStringLiteral("--config")},
        {QStringLiteral("--lenient")});
    if (!options || !options->contains(QStringLiteral("--mdb")) ||
        !options->contains(QStringLiteral("--to")))
        return 2;
    brevandia::import::ImportOptions importOptions;
    importOptions.lenient = options->contains(QStringLiteral("--lenient"));
    const QString target = options->value(QStringLiteral("--to"));

    QString lastTable;
    const auto progress = [&](const QString& table, qint64 done, qint64 total) {
        if (table != lastTable && !lastTable.isEmpty())
            out() << Qt::endl;
        lastTable = table;
        out() << "\r" << table << ": " << done << " di " << total << " righe" << Qt::flush;
    };
    brevandia::import::ImportReport report;
    try {
        report = brevandia::importAccessInChild(options->value(QStringLiteral("--mdb")), target,
                                                importOptions, progress, {}, ownReader());
    } catch (const brevandia::Failure& failure) {
        if (!lastTable.isEmpty())
            out() << Qt::endl;
        if (!importOptions.lenient && failure.description().contains(QStringLiteral(", valore ")))
            err() << "(Con --lenient i valori non convertibili vengono lasciati vuoti ed "
                     "elencati, e l'importazione prosegue.)"
                  << Qt::endl;
        throw;
    }
    out() << Qt::endl << report.text();
    if (options->contains(QStringLiteral("--config")))
        pointConfigAt(options->value(QStringLiteral("--config")), target);
    return 0;
}

// dump --mdb FILE [--table NAME]: the tables of any Access file with their columns, or one
// table's rows as CSV, read through the importer's own reader in a child; a file that cannot
// be read whole gives an error and no rows.
int dump(const QStringList& args)
{
    const auto options =
        readFlags(args, {QStringLiteral("--mdb"), QStringLiteral("--table")}, {});
    if (!options || !options->contains(QStringLiteral("--mdb")))
        return 2;
    const auto read =
        brevandia::readAccessInChild(options->value(QStringLiteral("--mdb")), ownReader());
    const brevandia::import::TableSource& source = *read;
    if (!options->contains(QStringLiteral("--table"))) {
        for (const QString& table : source.tables()) {
            out() << table << " (" << source.rowCount(table) << " righe)" << Qt::endl;
            for (const auto& column : source.columns(table))
                out() << "  " << column.name << ": " << brevandia::import::kindName(column.kind)
                      << Qt::endl;
        }
        return 0;
    }
    const QString table = options->value(QStringLiteral("--table"));
    QStringList header;
    for (const auto& column : source.columns(table))
        header << column.name;
    out() << header.join(QChar(',')) << Qt::endl;
    source.readRows(table, [](const brevandia::import::SourceRow& row) {
        QStringList fields;
        for (const auto& value : row)
            fields << csvField(value);
        out() << fields.join(QChar(',')) << Qt::endl;
    });
    return 0;
}

// read-access --mdb FILE: every table of an Access file on the output in the reader's framed
// form, for the program that runs this command as a child with a time and memory limit. A
// refusal is the last line of the answer, so the Italian text reaches the window apart from
// libmdb's warnings on stderr.
int readAccess(const QStringList& args)
{
    const auto options = readFlags(args, {QStringLiteral("--mdb")}, {});
    if (!options || !options->contains(QStringLiteral("--mdb")))
        return 2;
    // libmdb prints on stdout over some damaged pages: the answer keeps a descriptor of its
    // own, and stdout joins stderr, where the program keeps libmdb's warnings.
    std::fflush(stdout);
    const int answerHandle = ::dup(STDOUT_FILENO);
    if (answerHandle < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    QFile answer;
    if (!answer.open(answerHandle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return 1;
    try {
        const brevandia::import::MdbSource source(options->value(QStringLiteral("--mdb")));
        brevandia::import::AccessFrames::write(source, answer);
    } catch (const brevandia::Failure& failure) {
        answer.write(brevandia::import::AccessFrames::failureLine(failure.description()));
        answer.flush();
        return 1;
    }
    return answer.flush() ? 0 : 1;
}

} // namespace admin
