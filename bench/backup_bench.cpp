// Times the backup of a large register (snapshot, flush, integrity check, pictures) beside a
// plain `cp` of the same file. Usage: backup_bench [MEGABYTES] (default 220).
#include "config/Backup.h"
#include "data/RegisterConnection.h"
#include "data/RegisterFile.h"
#include "data/Snapshot.h"
#include "data/Sql.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace brevandia;

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Fills the register with RIA detail rows of about 1 KB each until the file has `megabytes`.
void fill(const QString& path, qint64 megabytes)
{
    auto connection = RegisterConnection::open(path);
    QSqlDatabase db = connection->database();
    const QString padding(900, QChar('r'));
    int row = 0;
    while (QFileInfo(path).size() < megabytes * 1024 * 1024) {
        Transaction transaction(db);
        QSqlQuery insert(db);
        insert.prepare(
            "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, "
            "CognomeNome, Localita, TotaleOre, Rimborso) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 20000; ++i, ++row) {
            insert.addBindValue(row / 10);
            insert.addBindValue(row % 5 + 1);
            insert.addBindValue(QStringLiteral("2026-%1-15").arg(row % 12 + 1, 2, 10, QChar('0')));
            insert.addBindValue(QString::number(row / 10));
            insert.addBindValue(QStringLiteral("Volontario %1").arg(row % 300));
            insert.addBindValue(padding + QString::number(row));
            insert.addBindValue(QStringLiteral("06.00"));
            insert.addBindValue(4000);
            if (!insert.exec())
                throw Failure(QStringLiteral("inserimento non riuscito"));
        }
        transaction.commit();
        QFileInfo(path).refresh();
    }
}

double seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

double timeProcess(const QString& program, const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(program, args) != 0)
        throw Failure(program + QStringLiteral(" non riuscito"));
    return seconds(timer);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 220;
    try {
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("registro.sqlite"));
        createRegister(source);
        QDir(work.path()).mkpath(QStringLiteral("images"));
        out() << "Preparing a register of " << megabytes << " MB..." << Qt::endl;
        fill(source, megabytes);
        const double size = QFileInfo(source).size() / (1024.0 * 1024.0);

        QElapsedTimer timer;
        timer.start();
        const QString copy =
            backupInto(work.filePath(QStringLiteral("backup")),
                       {source, work.filePath(QStringLiteral("images"))}, QDate::currentDate());
        const double backup = seconds(timer);
        timer.restart();
        checkIntegrity(copy); // its share of the backup, measured once more on the copy
        const double check = seconds(timer);

        const QString plain = work.filePath(QStringLiteral("cp-copy.sqlite"));
        const double cp = timeProcess(QStringLiteral("cp"), {source, plain});
        QFile::remove(plain);
        const double cpSync =
            timeProcess(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""),
                         source, plain});

        out() << QStringLiteral("register size:                  %1 MB").arg(size, 0, 'f', 1)
              << Qt::endl;
        out() << QStringLiteral("backup (snapshot+fsync+check):  %1 s").arg(backup, 0, 'f', 2)
              << Qt::endl;
        out() << QStringLiteral("  of which integrity check:     %1 s").arg(check, 0, 'f', 2)
              << Qt::endl;
        out() << QStringLiteral("plain cp:                       %1 s").arg(cp, 0, 'f', 2)
              << Qt::endl;
        out() << QStringLiteral("cp + sync:                      %1 s").arg(cpSync, 0, 'f', 2)
              << Qt::endl;
        out() << QStringLiteral("copy size:                      %1 MB")
                     .arg(QFileInfo(copy).size() / (1024.0 * 1024.0), 0, 'f', 1)
              << Qt::endl;
    } catch (const Failure& failure) {
        out() << failure.description() << Qt::endl;
        return 1;
    }
    return 0;
}
