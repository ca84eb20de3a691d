/*
 * Each command here takes exactly one bare path, has the library write there and reports the path
 * on out().
 */
#include "AdminCommands.h"
#include "shell/DemoFolder.h"
#include "data/RegisterFile.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

int create(const QStringList& args)
{
    if (args.size() != 1)
        return 2;
    // Comes first: if it throws, no images folder is created and no success is reported.
    brevandia::createRegister(args[0]);
    // The pictures folder the backup copies lies beside the register.
    QDir().mkpath(QFileInfo(args[0]).absoluteDir().filePath(QStringLiteral("images")));
    out() << "Registro creato: " << args[0] << Qt::endl;
    return 0;
}

int demo(const QStringList& args)
{
    if (args.size() != 1)
        return 2;
    brevandia::writeDemoFolder(args[0]);
    out() << "Cartella dimostrativa creata: " << args[0] << Qt::endl;
    return 0;
}

} // namespace admin
