/*
 * Checks the round trip of short messages through a Unix domain socket found by name:
 * sendLocalMessage() writes on one side, LocalMessageListener emits received() on the other. Both
 * ends live in this one process, so the cases turn the event loop before they count messages. They
 * also cover what lies around the exchange: a dead program's socket file in the way, the
 * permissions of the live one, and its removal with the listener.
 */
#include "platform/LocalMessages.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace brevandia;

namespace {

// Twelve hex digits of a random UUID keep one case's socket apart from another's and from those of
// a test run at the same time.
QString freshName()
{
    return QStringLiteral("brevandia-prova-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A socket file as a program that was killed leaves it: bound, then closed without removal.
void leaveStaleSocket(const QString& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = localMessagePath(name).toLocal8Bit();
    // The address starts out zeroed, so a path shorter than sun_path stays terminated.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

} // namespace

class LocalMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void messagesReachTheListener_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("received"); // empty: no message at all
        QTest::addColumn<bool>("stale"); // a dead program's socket was in the way
        QTest::newRow("a word") << QByteArray("mostra\n") << QByteArray("mostra\n") << false;
        QTest::newRow("over a dead program's socket")
            << QByteArray("mostra\n") << QByteArray("mostra\n") << true;
        const QByteArray longer(LocalMessageListener::kMessageBytes * 3, 'x');
        QTest::newRow("longer than a message: its beginning")
            << longer << longer.left(LocalMessageListener::kMessageBytes) << false;
        QTest::newRow("connected and closed without a word") << QByteArray() << QByteArray() << false;
    }

    void messagesReachTheListener()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, received);
        QFETCH(bool, stale);
        const QString name = freshName();
        if (stale)
            leaveStaleSocket(name);
        {
            LocalMessageListener listener(name);
            QVERIFY(listener.isListening());
            QSignalSpy messages(&listener, &LocalMessageListener::received);
            // Twice: the listener takes one sender after the other.
            for (int i = 1; i <= 2; ++i) {
                // True is expected for the empty text too: connecting is enough.
                QVERIFY(sendLocalMessage(name, sent, 2000));
                if (received.isEmpty()) {
                    // An absence cannot be waited for, so the loop turns for 50 ms to give a wrong
                    // message time to appear.
                    QTest::qWait(50);
                    QCOMPARE(messages.size(), 0);
                } else {
                    QTRY_COMPARE(messages.size(), i);
                    QCOMPARE(messages.last().at(0).toByteArray(), received);
                }
            }
            // Qt reports the owner's rights twice, as Owner and as User, when the owner runs the
            // test. Equality means mode 0600, with nothing for group or others.
            QVERIFY(QFileInfo(localMessagePath(name)).permissions() ==
                    (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        }
        // Gone with the listener: a later start finds no one.
        QVERIFY(!QFileInfo::exists(localMessagePath(name)));
        QVERIFY(!sendLocalMessage(name, sent, 2000));
    }

    void noListenerTakesNothing()
    {
        const QString name = freshName();
        QVERIFY(!sendLocalMessage(name, "mostra\n", 2000));
        leaveStaleSocket(name); // a dead program's socket listens no more
        QVERIFY(!sendLocalMessage(name, "mostra\n", 2000));
        QFile::remove(localMessagePath(name));
    }
};

QTEST_GUILESS_MAIN(LocalMessagesTest)
#include "LocalMessagesTest.moc"
