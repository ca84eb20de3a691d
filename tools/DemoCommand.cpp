#include "AdminCommands.h"
#include "shell/DemoFolder.h"

namespace admin {

// demo FOLDER: a program folder with a sample register, its logo and signature pictures.
int demo(const QStringList& args)
{
    if (args.size() != 1)
        return 2;
    brevandia::writeDemoFolder(args[0]);
    out() << "Cartella dimostrativa creata: " << args[0] << Qt::endl;
    return 0;
}

} // namespace admin
