#include "shell/RunningProgram.h"

#include "platform/LocalMessages.h"

#include <QCryptographicHash>
#include <QFileInfo>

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
    : QObject(parent), listener_(new LocalMessageListener(socketName(registerPath), this))
{
    // Without a socket, a second start gets the plain message about the lock.
    connect(listener_, &LocalMessageListener::received, this, [this](const QByteArray& message) {
        if (message.startsWith(kShow))
            emit showRequested();
    });
}

RunningProgram::~RunningProgram() = default;

bool RunningProgram::askToShow(const QString& registerPath)
{
    return sendLocalMessage(socketName(registerPath), kShow, 2000);
}

} // namespace brevandia
