/*
 * Tells which register agg.ini points at and moves the program to another by rewriting that file.
 * switchToDemo and switchToRegister are the two directions and share one piece of state on disk:
 * the copy of agg.ini that the first puts aside and the second puts back and deletes. Both ask
 * demoInUse, which judges by the register agg.ini names and not by whether that copy exists.
 */
#include "shell/RegisterChange.h"

#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "config/ProgramFolderSetup.h"
#include "platform/Failure.h"
#include "platform/SavePicture.h"
#include "platform/AtomicWrite.h"
#include "shell/DemoFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>

namespace brevandia {

namespace {

const QString kDemoFolderName = QStringLiteral("dimostrativo");
// The association's agg.ini while the demo is in use.
const QString kKeptConfiguration = QStringLiteral("agg-prima-della-demo.ini");

QString keptConfigurationPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(kKeptConfiguration);
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Impossibile leggere il file %1.")
                          .arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    replaceFileAtomically(path, bytes, FileAccess::OwnerOnly,
                          QStringLiteral("file di configurazione"));
}

bool demoInUse(const QString& programFolder)
{
    const auto settings = ConnectionSettings::read(programFolder);
    return !settings.isServer() && isDemoRegister(settings.databasePath(programFolder));
}

} // namespace

QString RegisterInUse::text() const
{
    if (server)
        return QStringLiteral("database %1 sul %2").arg(name, where);
    return QStringLiteral("%1 (cartella %2)%3")
        .arg(name, where, demo ? QStringLiteral(", registro dimostrativo") : QString());
}

RegisterInUse registerInUse(const QString& programFolder)
{
    const auto settings = ConnectionSettings::read(programFolder);
    // The two flags that end each result are demo, then server, in the field order of
    // RegisterInUse; reordering the fields would still compile and mix them up.
    if (settings.isServer())
        return RegisterInUse{settings.db_conn,
                             settings.ip_conn.isEmpty()
                                 ? QStringLiteral("server di questo computer")
                                 : QStringLiteral("server %1").arg(settings.ip_conn),
                             false, true};
    const QFileInfo file(settings.databasePath(programFolder));
    return RegisterInUse{file.fileName(), QDir::toNativeSeparators(file.absolutePath()),
                         isDemoRegister(file.filePath()), false};
}

QString demoFolderIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(kDemoFolderName);
}

void writeStartingLogo(const QString& programFolder)
{
    QImage logo(400, 400, QImage::Format_RGB32);
    // A new QImage holds undefined pixels and RGB32 keeps no transparency, so the ground is
    // painted before the icon.
    logo.fill(Qt::white);
    QPainter painter(&logo);
    // Qt's own SVG icons draw it (and load the SVG library, which no start needs).
    QIcon(QStringLiteral(":/brevandia/icons/brevandia.svg")).paint(&painter, logo.rect());
    painter.end();
    savePicture(logo, QDir(programFolder).filePath(QStringLiteral("images/Logo.jpg")));
}

void switchToRegister(const QString& programFolder, const QString& registerPath)
{
    // Checked before agg.ini changes at all: a wrong pick leaves the register in use as it was.
    openChosenRegister(registerPath);
    if (demoInUse(programFolder)) {
        const QString kept = keptConfigurationPath(programFolder);
        if (QFileInfo::exists(kept)) {
            writeWhole(configurationPath(programFolder), readWhole(kept));
            // Deleted last, so the copy is still there while agg.ini is being written.
            QFile::remove(kept);
        } else {
            // The demo was the first register: its recipients, town and pictures were all
            // examples, none of them the association's.
            useExistingRegister(programFolder, registerPath);
            writeStartingLogo(programFolder);
            return;
        }
    }
    // By here agg.ini is not the demo's: either it never was, or the kept one has just replaced
    // it.
    pointConfigurationAt(programFolder, registerPath);
}

void switchToDemo(const QString& programFolder)
{
    // Without this a second call would put the demo's agg.ini over the association's kept one, and
    // leaving the demo could no longer bring it back.
    if (demoInUse(programFolder))
        return;
    const QString folder = demoFolderIn(programFolder);
    // The register file stands for the whole folder: when it is there nothing is rewritten, so
    // changes made in the demo stay.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("registro-demo.sqlite"))))
        writeDemoFolder(folder);
    // Must come before the next write, which replaces these settings in agg.ini.
    writeWhole(keptConfigurationPath(programFolder),
               readWhole(configurationPath(programFolder)));
    // The demo's own agg.ini, with its paths seen from the program folder.
    writeWhole(configurationPath(programFolder), readWhole(configurationPath(folder)));
    // Gives "./dimostrativo/images/" for both logo and pictures. ip_conn gets "./dimostrativo/":
    // it holds a folder for a register file and the host for a server.
    const QString pictures = QStringLiteral("./%1/images/").arg(kDemoFolderName);
    Cini ini;
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(QStringLiteral("db_remoto"));
    ini.SetValues({{QStringLiteral("ip_conn"), QStringLiteral("./%1/").arg(kDemoFolderName)},
                   {QStringLiteral("logo_conn"), pictures},
                   {QStringLiteral("image_conn"), pictures}});
}

} // namespace brevandia
