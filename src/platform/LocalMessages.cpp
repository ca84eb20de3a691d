#include "platform/LocalMessages.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace brevandia {

namespace {

// The socket's address; false when the path does not fit in one.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

int bound(const sockaddr_un& address)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(descriptor, 8) == 0)
        return descriptor;
    const int why = errno; // the caller tells a socket in the way by it
    ::close(descriptor);
    errno = why;
    return -1;
}

} // namespace

QString localMessagePath(const QString& name)
{
    return QDir(QDir::tempPath()).filePath(name);
}

LocalMessageListener::LocalMessageListener(const QString& name, QObject* parent)
    : QObject(parent), path_(localMessagePath(name))
{
    sockaddr_un address{};
    if (!addressOf(path_, address))
        return;
    listening_ = bound(address);
    if (listening_ < 0 && errno == EADDRINUSE) {
        // Left by a program that ended without removing it: the caller holds what the socket
        // stands for, so no live program listens there.
        ::unlink(address.sun_path);
        listening_ = bound(address);
    }
    if (listening_ < 0)
        return;
    ::chmod(address.sun_path, S_IRUSR | S_IWUSR); // this user's programs only
    accepting_ = new QSocketNotifier(qintptr(listening_), QSocketNotifier::Read, this);
    connect(accepting_, &QSocketNotifier::activated, this, &LocalMessageListener::acceptWaiting);
}

LocalMessageListener::~LocalMessageListener()
{
    for (auto& [descriptor, sender] : senders_) {
        sender.notifier.reset();
        ::close(descriptor);
    }
    if (listening_ >= 0) {
        delete accepting_;
        ::close(listening_);
        QFile::remove(path_);
    }
}

void LocalMessageListener::acceptWaiting()
{
    for (;;) {
        const int descriptor = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0)
            return; // none waiting (EAGAIN), or one that gave up before it was taken
        Sender& sender = senders_[descriptor];
        sender.notifier =
            std::make_unique<QSocketNotifier>(qintptr(descriptor), QSocketNotifier::Read, this);
        connect(sender.notifier.get(), &QSocketNotifier::activated, this,
                [this, descriptor] { readFrom(descriptor); });
    }
}

void LocalMessageListener::readFrom(int descriptor)
{
    const auto found = senders_.find(descriptor);
    if (found == senders_.end())
        return;
    QByteArray& bytes = found->second.bytes;
    char buffer[kMessageBytes];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, size_t(kMessageBytes - bytes.size()));
        if (got > 0) {
            bytes.append(buffer, got);
            if (bytes.size() < kMessageBytes)
                continue;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the rest, or the end, comes later
        }
        // The whole message, the sender's end closed, or a broken connection.
        const QByteArray message = bytes;
        drop(descriptor);
        if (!message.isEmpty())
            emit received(message);
        return;
    }
}

void LocalMessageListener::drop(int descriptor)
{
    const auto found = senders_.find(descriptor);
    if (found == senders_.end())
        return;
    // Not deleted here: its own activated() may be what called us.
    found->second.notifier->setEnabled(false);
    found->second.notifier.release()->deleteLater();
    senders_.erase(found);
    ::close(descriptor);
}

bool sendLocalMessage(const QString& name, const QByteArray& message, int timeoutMs)
{
    sockaddr_un address{};
    if (!addressOf(localMessagePath(name), address))
        return false;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    // A listener that does not take the connection or the bytes in time is not waited for.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool sent = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    for (qsizetype done = 0; sent && done < message.size();) {
        const ssize_t wrote = ::send(descriptor, message.constData() + done,
                                     size_t(message.size() - done), MSG_NOSIGNAL);
        if (wrote > 0)
            done += wrote;
        else if (wrote < 0 && errno == EINTR)
            continue;
        else
            sent = false;
    }
    ::close(descriptor);
    return sent;
}

} // namespace brevandia
