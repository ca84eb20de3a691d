/*
 * Lets a second start find the program already running on a register and ask it to come forward.
 * Both sides work out the same local socket name from the register's path; the running one
 * listens, the later one sends a single short line.
 */
#include "shell/RunningProgram.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace brevandia {

namespace {

const QByteArray kShow = QByteArrayLiteral("mostra\n");

// One name a register, the same for every start of this user whatever path led to the file.
QString socketName(const QString& registerPath)
{
    const QFileInfo file(registerPath);
    // The canonical path is empty for a file that does not exist, hence the absolute one.
    const QString canonical =
        file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    // Ten letters of prefix and 20 of hash: the name stays 30 long however deep the folder.
    return QStringLiteral("brevandia-") +
           QString::fromLatin1(
               QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

} // namespace

RunningProgram::RunningProgram(const QString& registerPath, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    const QString name = socketName(registerPath);
    // Socket options take effect only when set before listen.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        QLocalServer::removeServer(name);
        server_->listen(name); // without it, a second start gets the plain message
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kShow))
                    emit showRequested();
            });
        }
    });
}

RunningProgram::~RunningProgram() = default;

bool RunningProgram::askToShow(const QString& registerPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(registerPath));
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(kShow);
    // True means the request was written, not that a window was shown.
    const bool sent = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return sent;
}

} // namespace brevandia
