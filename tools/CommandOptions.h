#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace admin {

// --name value pairs, every name in `names` given once; nothing when an option is unknown,
// repeated, missing or has no value.
std::optional<QHash<QString, QString>> readOptions(const QStringList& args,
                                                   const QStringList& names);
// The same, where the names in `optional` may also be given, once each.
std::optional<QHash<QString, QString>> readOptions(const QStringList& args,
                                                   const QStringList& names,
                                                   const QStringList& optional);

// The program folder that --config names: the agg.ini file itself, or the folder holding it.
// Throws Failure when there is no agg.ini there.
QString programFolderOf(const QString& config);

} // namespace admin
