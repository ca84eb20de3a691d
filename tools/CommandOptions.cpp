/*
 * Reads the strict "--name value" pairs of the commands and finds the program folder that --config
 * points to. Bad pairs give an empty optional, which commands turn into exit code 2, while a wrong
 * folder throws Failure.
 */
#include "CommandOptions.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

std::optional<QHash<QString, QString>> readOptions(const QStringList& args,
                                                   const QStringList& names)
{
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& name = args[i];
        // The last test guards args[i + 1] below when a name ends the list without its value.
        if (!names.contains(name) || values.contains(name) || i + 1 >= args.size())
            return std::nullopt;
        values.insert(name, args[i + 1]);
    }
    // Names are known and unrepeated by now, so equal counts mean that none is missing.
    if (values.size() != names.size())
        return std::nullopt;
    return values;
}

std::optional<QHash<QString, QString>> readOptions(const QStringList& args,
                                                   const QStringList& names,
                                                   const QStringList& optional)
{
    std::optional<QHash<QString, QString>> values = readOptions(args, names + optional);
    if (values)
        return values;
    // Without the optional ones: read again knowing only what was given.
    QStringList given = names;
    // With `names` {--config}, `optional` {--from, --to} and only --config and --from given,
    // `given` becomes {--config, --from} and the second read succeeds. Steps of two keep values
    // from being taken for names.
    for (qsizetype i = 0; i < args.size(); i += 2)
        if (optional.contains(args[i]) && !given.contains(args[i]))
            given << args[i];
    return readOptions(args, given);
}

QString programFolderOf(const QString& config)
{
    const QFileInfo info(config);
    if (info.isDir() && QFileInfo(QDir(info.absoluteFilePath()).filePath(QStringLiteral("agg.ini"))).isFile())
        return info.absoluteFilePath();
    if (info.isFile() && info.fileName().compare(QStringLiteral("agg.ini"), Qt::CaseInsensitive) == 0)
        return info.absolutePath();
    throw brevandia::Failure(
        QStringLiteral("File di configurazione non trovato (serve il file agg.ini della cartella "
                       "del programma, o la cartella stessa): %1")
            .arg(config));
}

} // namespace admin
