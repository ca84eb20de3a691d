#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

namespace brevandia {

// Short messages between programs of one user on this computer, through a Unix socket in the
// temporary folder: a few lines of our own on the event loop's socket notifiers, rather than
// a networking library loaded and relocated at every start for one word.
class LocalMessageListener final : public QObject
{
    Q_OBJECT

public:
    // Listens on the socket `name`; one that is there already (left by a program that ended
    // without removing it) is replaced. Without a socket, nothing is ever received.
    explicit LocalMessageListener(const QString& name, QObject* parent = nullptr);
    ~LocalMessageListener() override;

    bool isListening() const { return listening_ >= 0; }

signals:
    // The first bytes a sender wrote, up to kMessageBytes, once it has written that many or
    // closed its end.
    void received(const QByteArray& message);

public:
    static constexpr qsizetype kMessageBytes = 64;

private:
    void acceptWaiting();
    void readFrom(int descriptor);
    void drop(int descriptor);

    struct Sender
    {
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray bytes;
    };

    QString path_;
    int listening_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    std::map<int, Sender> senders_;
};

// Writes `message` to the listener on `name`; false when none listens there or it did not
// take the message within `timeoutMs`.
bool sendLocalMessage(const QString& name, const QByteArray& message, int timeoutMs);

// Where the socket `name` is.
QString localMessagePath(const QString& name);

} // namespace brevandia
