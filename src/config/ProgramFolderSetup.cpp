#include "config/ProgramFolderSetup.h"

#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "data/engine/DatabaseFailure.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>

namespace brevandia {

namespace {

const QString kRegisterName = QStringLiteral("registro.sqlite");

// agg.ini is read as plain ASCII texts: a path outside them cannot be written there.
bool fitsTheConfiguration(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// The register's folder as agg.ini names it: relative to the program folder when it lies
// inside it, so that the whole folder can be moved or copied.
QString folderForConfiguration(const QString& folder, const QString& registerPath)
{
    const QString registerFolder = QFileInfo(registerPath).absolutePath();
    const QString relative = QDir(folder).relativeFilePath(registerFolder);
    if (relative == QStringLiteral("."))
        return QStringLiteral("./");
    if (!relative.startsWith(QStringLiteral("..")))
        return QStringLiteral("./") + relative + QChar('/');
    return registerFolder + QChar('/');
}

// ip_conn and db_conn for the register, or Failure when agg.ini cannot hold them.
std::pair<QString, QString> registerKeys(const QString& folder, const QString& registerPath)
{
    const QString registerFolder = folderForConfiguration(folder, registerPath);
    const QString registerName = QFileInfo(registerPath).fileName();
    if (!fitsTheConfiguration(registerFolder + registerName))
        throw Failure(QStringLiteral("Il percorso del registro %1 contiene lettere accentate o "
                                     "simboli che agg.ini non può contenere. Spostare o "
                                     "rinominare il file (solo lettere semplici, cifre, spazi e "
                                     "trattini) e riprovare.")
                          .arg(QDir::toNativeSeparators(registerPath)));
    return {registerFolder, registerName};
}

} // namespace

void openChosenRegister(const QString& registerPath)
{
    const QString wrongFile = QStringLiteral("Questo file non è un registro di Brevandia: "
                                             "sceglietene un altro. Il registro in uso non è "
                                             "cambiato.\n(%1)")
                                  .arg(QDir::toNativeSeparators(registerPath));
    // One that cannot be read at all is left to the opening, which says why.
    if (QFileInfo(registerPath).isReadable() && !hasSqliteHeader(registerPath))
        throw Failure(wrongFile);
    try {
        RegisterConnection::open(registerPath);
    } catch (const NotARegister&) {
        throw Failure(wrongFile);
    }
}

void writeConfiguration(const QString& folder, const QString& registerPath)
{
    const auto [registerFolder, registerName] = registerKeys(folder, registerPath);
    const QByteArray text = QStringLiteral("[db_remoto]\r\n"
                                           "prov_conn=SQLite\r\n"
                                           "ip_conn=%1\r\n"
                                           "db_conn=%2\r\n"
                                           "uid_conn=Admin\r\n"
                                           "pwd_conn=\r\n"
                                           "logo_conn=./images/\r\n"
                                           "image_conn=./images/\r\n"
                                           "\r\n"
                                           "[rendiconto]\r\n"
                                           "destinatario1=\r\n"
                                           "destinatario2=\r\n"
                                           "destinatario3=\r\n"
                                           "destinatario4=\r\n"
                                           "destinatario5=\r\n")
                                .arg(registerFolder, registerName)
                                .toLatin1();
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("images")));
    // The backup copies the pictures folder beside the register: it must be there.
    QDir().mkpath(QFileInfo(registerPath).absoluteDir().filePath(QStringLiteral("images")));
    const QString path = configurationPath(folder);
    // A link that leads nowhere (or back to itself) is not replaced behind the user's back.
    if (QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        throw Failure(QStringLiteral("Il file di configurazione %1 è un collegamento che non porta "
                                     "a un file: non viene sostituito. Toglierlo o correggerlo, poi "
                                     "riprovare.")
                          .arg(QDir::toNativeSeparators(path)));
    replaceFileAtomically(path, text, FileAccess::OwnerOnly,
                          QStringLiteral("file di configurazione"));
}

void writeTown(const QString& folder, const QString& town)
{
    Cini ini;
    ini.setFileName(configurationPath(folder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    ini.SetTexts({{QStringLiteral("luogo"), town.trimmed()}});
}

QString createRegisterFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.")
                          .arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).filePath(kRegisterName);
    createRegister(path);
    writeConfiguration(folder, path);
    return path;
}

void pointConfigurationAt(const QString& folder, const QString& registerPath)
{
    pointConfigurationFileAt(configurationPath(folder), registerPath);
}

void pointConfigurationFileAt(const QString& iniPath, const QString& registerPath)
{
    openChosenRegister(registerPath);
    const auto [registerFolder, registerName] =
        registerKeys(QFileInfo(iniPath).absolutePath(), registerPath);
    Cini ini;
    ini.setFileName(iniPath);
    ini.setApplicationKey(QStringLiteral("db_remoto"));
    // One write: a register file is always an SQLite register, whatever agg.ini named before.
    ini.SetValues({{QStringLiteral("prov_conn"), QStringLiteral("SQLite")},
                   {QStringLiteral("ip_conn"), registerFolder},
                   {QStringLiteral("db_conn"), registerName}});
}

void useExistingRegister(const QString& folder, const QString& registerPath)
{
    // Opening it checks that it is a register this program reads (and upgrades an older one).
    openChosenRegister(registerPath);
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.")
                          .arg(QDir::toNativeSeparators(folder)));
    writeConfiguration(folder, registerPath);
}

} // namespace brevandia
