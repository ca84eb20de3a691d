/*
 * Builds the fixture a window test works in: a temporary program folder with agg.ini, two pictures
 * and a register on the engine of the run. The constructor makes the register first, because
 * agg.ini is written from its address. db() keeps one lazily opened connection, which the methods
 * that close or remove the register let go first.
 */
#include "support/TestFolder.h"

#include "data/engine/RegisterConnection.h"

#include <QColor>
#include <QFile>
#include <QImage>

namespace brevandia::test {

namespace {

void writePicture(const QString& path, QColor colour)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(path, "JPG");
}

} // namespace

TestFolder::TestFolder() : context{QString(), dialogs, clock, windows, reportData}
{
    // Members are built in declaration order, and context comes before dir_, so the initializer
    // passes an empty folder and the real path is set here.
    context.programFolder = dir_.path();
    clock.setToday(QDate(2026, 12, 16));
    register_ = std::make_unique<TestRegister>(registerPath());
    const RegisterAddress address = register_->address();
    // On a server, host and port share ip_conn as "host:port"; for SQLite it is the folder, "./",
    // with the file name in db_conn.
    if (address.isSqlite())
        writeIni("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=registro.sqlite\r\n"
                 "uid_conn=Admin\r\npwd_conn=segreto-di-prova\r\nlogo_conn=./\r\nimage_conn=./\r\n"
                 "[rendiconto]\r\ndestinatario1=Al Comune di Prova\r\nluogo=Prova\r\n");
    else
        writeIni("[db_remoto]\r\nprov_conn=PostgreSQL\r\nip_conn=" +
                 QStringLiteral("%1:%2").arg(address.host).arg(address.port).toUtf8() +
                 "\r\ndb_conn=" + address.database.toUtf8() + "\r\nuid_conn=" +
                 address.user.toUtf8() +
                 "\r\npwd_conn=segreto-di-prova\r\nlogo_conn=./\r\nimage_conn=./\r\n"
                 "[rendiconto]\r\ndestinatario1=Al Comune di Prova\r\nluogo=Prova\r\n");
    writePicture(file(QStringLiteral("Logo.jpg")), Qt::blue);
    writePicture(file(QStringLiteral("firma.jpg")), Qt::darkGray);
}

TestFolder::~TestFolder()
{
    windows.closeAll();
    // Connections go before their database does.
    connection_.reset();
    register_.reset();
}

RegisterAddress TestFolder::registerAddress() const
{
    return register_->address();
}

void TestFolder::removeRegister()
{
    connection_.reset();
    register_->remove();
}

void TestFolder::closeRegister()
{
    connection_.reset();
}

QString TestFolder::registerPath() const
{
    return dir_.filePath(QStringLiteral("registro.sqlite"));
}

void TestFolder::writeIni(const QByteArray& content) const
{
    QFile ini(dir_.filePath(QStringLiteral("agg.ini")));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(content);
}

QSqlDatabase TestFolder::db()
{
    // After closeRegister() the pointer is null, so the next call opens a new connection.
    if (!connection_)
        connection_ = RegisterConnection::open(registerAddress());
    return connection_->database();
}

} // namespace brevandia::test
