// A register on a PostgreSQL server that goes away under open connections (shut down or
// restarted): the failure names the server, not the register, and once the server answers the
// next action works on the same connection and in the same window. The server is a cluster of
// the test's own, since stopping the run's shared one would fail the tests beside it.
#include "data/engine/DatabaseFailure.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "registry/FormAssociazioni.h"
#include "support/AdminRun.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

using namespace brevandia;

namespace {

// start, halt (a fast shutdown: every client cut off), resume or stop the test's cluster.
bool cluster(const QString& action, const QString& folder)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {QStringLiteral(BREVANDIA_PG_CLUSTER), action, folder});
    const bool done = script.waitForFinished(180000) &&
                      script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    if (!done)
        qWarning("pg-cluster.sh %s: %s", qPrintable(action),
                 script.readAllStandardError().constData());
    return done;
}

// What Qt, its drivers and libpq print while it lives: on a user's terminal, English lines for
// a developer. libpq writes to the descriptor itself, past Qt.
class Printed
{
public:
    Printed()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
        previous_ = qInstallMessageHandler(&Printed::keep);
    }
    ~Printed() { release(); }

    QString text()
    {
        release();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll()) + messages().join(QChar('\n'));
    }

private:
    static QStringList& messages()
    {
        static QStringList kept;
        return kept;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        messages() << text;
    }
    void release()
    {
        if (saved_ < 0)
            return;
        qInstallMessageHandler(previous_);
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_ = -1;
    QtMessageHandler previous_ = nullptr;
};

void addRia(const QSqlDatabase& db, const QString& number)
{
    Transaction transaction(db);
    exec(db, QStringLiteral("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 1, ?)"),
         {number});
    transaction.commit();
}

QStringList riaNumbers(const QSqlDatabase& db)
{
    QSqlQuery rows = exec(db, QStringLiteral("SELECT NumRIA FROM TabellaRIA ORDER BY IDria"));
    QStringList numbers;
    while (rows.next())
        numbers << rows.value(0).toString();
    return numbers;
}

// The failure of `work`, which must be the server's going away.
QString lostServerFailure(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DatabaseFailure& failure) {
        if (failure.problem() != DatabaseProblem::ConnectionLost)
            return QStringLiteral("another problem: ") + failure.description();
        return failure.description();
    }
    return QStringLiteral("no failure");
}

bool saysServerIsGone(const QString& text)
{
    return text.startsWith(QStringLiteral("Il server del registro (")) &&
           text.contains(QStringLiteral("non risponde")) &&
           text.contains(QStringLiteral("l'ultima modifica non è stata registrata")) &&
           !text.contains(QStringLiteral("ha rifiutato"));
}

} // namespace

class ServerRestartTest : public QObject
{
    Q_OBJECT

    QString cluster_;

    // The server answers again before a case's register is dropped, however the case ended.
    auto serverBackAtTheEnd()
    {
        return qScopeGuard([this] { cluster(QStringLiteral("resume"), cluster_); });
    }

private slots:
    void initTestCase()
    {
        // Short: a socket's path has a small limit.
        cluster_ = QStringLiteral("/tmp/brevandia-restart-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(cluster(QStringLiteral("start"), cluster_));
        qputenv("BREVANDIA_TEST_ENGINE", "PostgreSQL");
        qputenv("BREVANDIA_PG_HOST", cluster_.toUtf8());
        qputenv("BREVANDIA_PG_USER", "postgres");
        qunsetenv("BREVANDIA_PG_PORT");
    }

    void cleanupTestCase()
    {
        cluster(QStringLiteral("stop"), cluster_);
    }

    void actionAfterTheServerWentAway_data()
    {
        QTest::addColumn<bool>("backBeforeTheAction");
        QTest::newRow("restarted before the action") << true;
        QTest::newRow("still stopped at the action") << false;
    }

    void actionAfterTheServerWentAway()
    {
        QFETCH(bool, backBeforeTheAction);
        test::TestFolder folder;
        const auto back = serverBackAtTheEnd();
        const auto connection = RegisterConnection::open(folder.registerAddress());
        const QSqlDatabase db = connection->database();
        addRia(db, QStringLiteral("RIA-1"));
        Printed printed;

        QVERIFY(cluster(QStringLiteral("halt"), cluster_));
        if (backBeforeTheAction)
            QVERIFY(cluster(QStringLiteral("resume"), cluster_));
        QString said = lostServerFailure([&] { addRia(db, QStringLiteral("RIA-2")); });
        QVERIFY2(saysServerIsGone(said), qPrintable(said));
        if (!backBeforeTheAction) {
            // Each action tries the server again, and says the same while it is away.
            said = lostServerFailure([&] { riaNumbers(db); });
            QVERIFY2(saysServerIsGone(said), qPrintable(said));
            QVERIFY(cluster(QStringLiteral("resume"), cluster_));
        }
        addRia(db, QStringLiteral("RIA-3"));
        QCOMPARE(riaNumbers(db), (QStringList{"RIA-1", "RIA-3"}));
        // The reopened connection is the register's as before: a writer waits for another.
        QCOMPARE(scalar(db, QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("1min"));
        QCOMPARE(printed.text(), QString());
    }

    // The window open while the server restarted: its save says the server went away, and the
    // next save goes through.
    void openWindowWorksAgainAfterARestart()
    {
        test::TestFolder folder;
        const auto back = serverBackAtTheEnd();
        const auto window = std::make_unique<FormAssociazioni>(folder.context);
        window->show();
        window->load();
        auto* save = window->findChild<QToolButton*>(QStringLiteral("Com_ModAss"));
        QVERIFY(save);
        auto* note = window->findChild<QWidget*>(QStringLiteral("Text_Note"));
        QVERIFY(note);
        note->setFocus();
        QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(note, QStringLiteral("Convenzione 2027"));
        QVERIFY(cluster(QStringLiteral("halt"), cluster_));
        QVERIFY(cluster(QStringLiteral("resume"), cluster_));

        folder.dialogs.answerOk();
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY2(saysServerIsGone(folder.dialogs.last().text), qPrintable(folder.dialogs.last().text));
        folder.dialogs.answerOk();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(folder.dialogs.last().text,
                 QStringLiteral("Modifica effettuata con successo e correttamente registrata."));
        QCOMPARE(scalar(folder.db(), QStringLiteral("SELECT Note FROM TabellaAssociazione")).toString(),
                 QStringLiteral("Convenzione 2027"));
        VERIFY_DIALOGS(folder.dialogs);
    }

    // brevandia-admin with the server away: an Italian message on a line of its own, no line
    // of the driver's, and a failed exit.
    void adminCommandSaysTheServerIsAway()
    {
        test::TestFolder folder;
        const auto back = serverBackAtTheEnd();
        QTemporaryDir out;
        QVERIFY(cluster(QStringLiteral("halt"), cluster_));
        const test::AdminRun run = test::runAdmin({"export", "--config", folder.file("agg.ini"),
                                                   "--year", "2026", "--to", out.path()});
        QCOMPARE(run.exitCode, 1);
        QStringList lines = run.err.split(QChar('\n'), Qt::SkipEmptyParts);
        // Said by Qt where the system gives no runtime folder (a test machine's root).
        lines.removeIf([](const QString& line) { return line.startsWith("QStandardPaths:"); });
        QVERIFY2(!lines.isEmpty() && lines.first().startsWith("Il server del registro (") &&
                     lines.first().contains("non risponde"),
                 qPrintable(run.err));
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith("WARNING") && !line.startsWith("QSql") &&
                         !line.startsWith("qt."),
                     qPrintable(run.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(ServerRestartTest)
#include "ServerRestartTest.moc"
