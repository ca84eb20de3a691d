// The first start in a folder without agg.ini, where the program keeps its folder, and one
// program at a time on a register.
#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "config/OpenRegisterConnection.h"
#include "config/ProgramFolderSetup.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/RegisterLock.h"
#include "data/readers/ReportDataSource.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowRegistry.h"
#include "shell/FormPrimoAvvio.h"
#include "data/engine/RegisterConnection.h"
#include "statement/StatementInputs.h"
#include "support/AccessSamples.h"
#include "support/EmptyFolder.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

namespace {

using test::EmptyFolder;

void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

} // namespace

class FirstStartTest : public QObject
{
    Q_OBJECT

private slots:
    void programFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("iniBesideTheProgram");
        QTest::addColumn<QString>("chosen"); // "option", "program" or "user"
        QTest::newRow("nothing said, no agg.ini beside") << QStringList{} << false << "user";
        QTest::newRow("portable copy") << QStringList{} << true << "program";
        QTest::newRow("--cartella DIR") << QStringList{"--cartella", "@"} << true << "option";
        QTest::newRow("--cartella=DIR") << QStringList{"--cartella=@"} << false << "option";
        QTest::newRow("--cartella without a folder") << QStringList{"--cartella"} << false << "user";
    }

    void programFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, iniBesideTheProgram);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("bin"));
        const QString user = dir.filePath(QStringLiteral("dati"));
        const QString option = dir.filePath(QStringLiteral("scelta"));
        QDir().mkpath(program);
        if (iniBesideTheProgram)
            touch(QDir(program).filePath(QStringLiteral("agg.ini")));
        arguments.replaceInStrings(QStringLiteral("@"), option);
        arguments.prepend(QStringLiteral("brevandia"));
        const QString expected = chosen == "option" ? option : chosen == "program" ? program : user;
        QCOMPARE(chooseProgramFolder(arguments, program, user), expected);
    }

    // "Nuovo registro": an empty register, its pictures folder and agg.ini, and the windows
    // find it; the window goes and the program goes on. The town typed in the window is the
    // statement's; none typed, none is set (the statement then says it is missing).
    void newRegister_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("town typed") << QStringLiteral("Sant'Ilario d'Enza");
        QTest::newRow("no town") << QString();
    }

    void newRegister()
    {
        QFETCH(QString, typed);
        EmptyFolder folder;
        auto* window = new FormPrimoAvvio(folder.context);
        QPointer<FormPrimoAvvio> alive(window);
        QSignalSpy ready(window, &FormPrimoAvvio::ready);
        window->show();
        auto* town = window->findChild<QLineEdit*>("Text_Luogo");
        QVERIFY(town);
        town->setFocus();
        QTest::keyClicks(town, typed);
        QTest::keyClick(town, Qt::Key_Tab);
        folder.dialogs.answerOk();
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_NuovoRegistro"), Qt::LeftButton);
        QCOMPARE(ready.count(), 1);
        QTRY_VERIFY(!alive);
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("INFORMAZIONE"));
        QCOMPARE(readTown(folder.context.programFolder), typed);

        ConnectionSettings settings;
        auto connection = OpenRegisterConnection(folder.context.programFolder, settings);
        QVERIFY(connection);
        QCOMPARE(settings.databasePath(folder.context.programFolder),
                 QDir(folder.context.programFolder).filePath(QStringLiteral("registro.sqlite")));
        QVERIFY(QFileInfo::exists(settings.logoPath(folder.context.programFolder)));
        QVERIFY(QFileInfo(settings.picturesFolder(folder.context.programFolder)).isDir());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A register opened with no town set: the town most of its RIAs name is proposed (each
    // RIA counted once, whatever its number of volunteers and blanks), and the statement takes
    // what the user confirms, corrects or leaves out. A town typed in the window is no question.
    void townOfAnOpenedRegister_data()
    {
        QTest::addColumn<QString>("typedInWindow");
        QTest::addColumn<QString>("answer"); // "ok", "Annulla" or a correction typed
        QTest::addColumn<QString>("town");
        QTest::newRow("proposal confirmed") << QString() << "ok" << QStringLiteral("Assisi");
        QTest::newRow("proposal corrected") << QString() << "Bastia Umbra" << QStringLiteral("Bastia Umbra");
        QTest::newRow("Annulla") << QString() << "Annulla" << QString();
        QTest::newRow("typed in the window") << QStringLiteral("Cannara") << QString()
                                             << QStringLiteral("Cannara");
    }

    void townOfAnOpenedRegister()
    {
        QFETCH(QString, typedInWindow);
        QFETCH(QString, answer);
        QFETCH(QString, town);
        EmptyFolder folder;
        const QString elsewhere = folder.dir.filePath(QStringLiteral("altrove/registro.sqlite"));
        QDir().mkpath(QFileInfo(elsewhere).absolutePath());
        createRegister(elsewhere);
        {
            auto connection = RegisterConnection::open(elsewhere);
            QSqlQuery query(connection->database());
            // Bastia has the most rows (one RIA of four volunteers), Assisi the most RIAs.
            const QStringList rows = {"1, 'Bastia'", "1, 'Bastia'", "1, 'Bastia'", "1, 'Bastia'",
                                      "2, ' Assisi'", "2, 'Assisi'", "3, 'Assisi '", "4, ''"};
            for (const QString& row : rows)
                QVERIFY2(query.exec(QStringLiteral("INSERT INTO TabellaRIAdettagli (IDria, "
                                                   "LuogoInterventoComune) VALUES (%1)")
                                        .arg(row)),
                         qPrintable(query.lastError().text()));
        }
        auto* window = new FormPrimoAvvio(folder.context);
        QPointer<FormPrimoAvvio> alive(window);
        window->show();
        auto* box = window->findChild<QLineEdit*>("Text_Luogo");
        box->setFocus();
        QTest::keyClicks(box, typedInWindow);
        folder.dialogs.chooseFile(elsewhere);
        if (answer == "ok")
            folder.dialogs.type(QStringLiteral("Assisi"));
        else if (answer == "Annulla")
            folder.dialogs.cancelInput();
        else if (!answer.isEmpty())
            folder.dialogs.type(answer);
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_ApriRegistro"), Qt::LeftButton);
        QTRY_VERIFY(!alive);
        if (!answer.isEmpty())
            QCOMPARE(folder.dialogs.last().defaultText, QStringLiteral("Assisi"));
        QCOMPARE(readTown(folder.context.programFolder), town);
        VERIFY_DIALOGS(folder.dialogs);
    }

    // "Apri un registro esistente": a register is taken as it is; any other file is named and
    // the window stays for another choice; Annulla does nothing.
    void openExisting_data()
    {
        QTest::addColumn<QString>("file"); // "register", "text", "" for Annulla
        QTest::addColumn<bool>("taken");
        QTest::newRow("a register") << "register" << true;
        QTest::newRow("not a register") << "text" << false;
        QTest::newRow("Annulla") << "" << false;
    }

    void openExisting()
    {
        QFETCH(QString, file);
        QFETCH(bool, taken);
        EmptyFolder folder;
        const QString elsewhere = folder.dir.filePath(QStringLiteral("altrove/registro vecchio.sqlite"));
        QDir().mkpath(QFileInfo(elsewhere).absolutePath());
        if (file == "register")
            createRegister(elsewhere);
        else if (file == "text")
            touch(elsewhere, "non è un registro");
        auto* window = new FormPrimoAvvio(folder.context);
        QPointer<FormPrimoAvvio> alive(window);
        window->show();
        if (file.isEmpty())
            folder.dialogs.cancelFile();
        else
            folder.dialogs.chooseFile(elsewhere);
        if (file == "text")
            folder.dialogs.answerOk();
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_ApriRegistro"), Qt::LeftButton);
        QCOMPARE(QFileInfo::exists(configurationPath(folder.context.programFolder)), taken);
        if (taken) {
            QTRY_VERIFY(!alive);
            ConnectionSettings settings;
            OpenRegisterConnection(folder.context.programFolder, settings);
            QCOMPARE(QFileInfo(settings.databasePath(folder.context.programFolder)).canonicalFilePath(),
                     QFileInfo(elsewhere).canonicalFilePath());
            // The backup copies the pictures folder beside the register: it is there.
            QVERIFY(QFileInfo(settings.picturesFolder(folder.context.programFolder)).isDir());
        } else {
            QVERIFY(alive && alive->isVisible());
            delete alive.data();
        }
        if (file == "text")
            QVERIFY2(folder.dialogs.last().text.contains(elsewhere), qPrintable(folder.dialogs.last().text));
        VERIFY_DIALOGS(folder.dialogs);
    }

    void demoRegister()
    {
        EmptyFolder folder;
        auto* window = new FormPrimoAvvio(folder.context);
        QSignalSpy ready(window, &FormPrimoAvvio::ready);
        window->show();
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_Dimostrativo"), Qt::LeftButton);
        QCOMPARE(ready.count(), 1);
        ConnectionSettings settings;
        OpenRegisterConnection(folder.context.programFolder, settings);
        // The pictures are where the backup takes them from.
        QVERIFY(QFileInfo::exists(QDir(folder.context.programFolder).filePath("images/Logo.jpg")));
        QCOMPARE(QFileInfo(settings.signaturePath(folder.context.programFolder)).absolutePath(),
                 QFileInfo(settings.picturesFolder(folder.context.programFolder)).absoluteFilePath());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A path agg.ini cannot hold is said before anything is written.
    void pathThatAggIniCannotHold()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Città/registro.sqlite"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        createRegister(path);
        const QString folder = dir.filePath(QStringLiteral("programma"));
        try {
            useExistingRegister(folder, path);
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QVERIFY(failure.description().contains(QStringLiteral("lettere accentate")));
        }
        QVERIFY(!QFileInfo::exists(configurationPath(folder)));
    }

    // agg.ini of any name pointed at a register file (brevandia-admin import --config): a
    // server register becomes a file register, the folder is taken relative to the file's
    // own, and every other line stays.
    void pointingAnAggIniOfAnyName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dati/registro 2027.sqlite"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        createRegister(path);
        const QString ini = dir.filePath(QStringLiteral("ufficio.ini"));
        touch(ini, "[db_remoto]\r\nprov_conn=PostgreSQL\r\nip_conn=server\r\ndb_conn=brevandia\r\n"
                   "uid_conn=Admin\r\n[rendiconto]\r\nluogo=Prova\r\n");
        pointConfigurationFileAt(ini, path);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./dati/\r\n"
                            "db_conn=registro 2027.sqlite\r\nuid_conn=Admin\r\n"
                            "[rendiconto]\r\nluogo=Prova\r\n"));
    }

    // One program at a time on a register; a lock left by a program that is gone is taken
    // over.
    void oneProgramPerRegister()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registro.sqlite"));
        createRegister(path);
        {
            const auto first = RegisterLock::take(path);
            QVERIFY(first);
            try {
                RegisterLock::take(path);
                QFAIL("taken twice");
            } catch (const HeldOnThisComputer& failure) {
                QVERIFY2(failure.description().startsWith(
                             QStringLiteral("Brevandia è già aperto su questo computer")),
                         qPrintable(failure.description()));
            }
        }
        // Held on another computer (its process cannot be looked at from here): named, even
        // with a dead process number and this computer's machine id in it.
        for (const QByteArray& content :
             {QByteArray("4242\nbrevandia\naltro-pc\n"),
              QByteArray("999999999\nbrevandia\naltro-pc\n") + QSysInfo::machineUniqueId() + "\n"}) {
            QFile other(RegisterLock::lockPath(path));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(content);
            other.close();
            try {
                RegisterLock::take(path);
                QFAIL("taken from another computer");
            } catch (const HeldOnThisComputer&) {
                QFAIL("another computer's lock taken as this computer's");
            } catch (const Failure& failure) {
                QVERIFY2(failure.description().contains(
                             QStringLiteral("è già aperto in Brevandia sul computer \"altro-pc\"")),
                         qPrintable(failure.description()));
            }
            QFile::remove(RegisterLock::lockPath(path));
        }
        // Released at the end: taken again.
        QVERIFY(RegisterLock::take(path));

        // A lock file of a process that no longer runs, on this computer.
        QFile stale(RegisterLock::lockPath(path));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray("999999999\nbrevandia\n") + QSysInfo::machineHostName().toUtf8() +
                    "\n");
        stale.close();
        QVERIFY(RegisterLock::take(path));

        // A lock left empty by a program killed as it wrote it: taken once it is older than a
        // live program needs to write it; a fresh empty one may be a program writing it now.
        for (const bool old : {false, true}) {
            QFile empty(RegisterLock::lockPath(path));
            QVERIFY(empty.open(QIODevice::WriteOnly));
            if (old)
                QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                          QFileDevice::FileModificationTime));
            empty.close();
            try {
                QCOMPARE(bool(RegisterLock::take(path)), old);
            } catch (const Failure& failure) {
                QVERIFY2(!old, qPrintable(failure.description()));
            }
        }
    }

    // "Importa un registro Access" with an Access file that holds no register: the missing
    // table is named, nothing is written and the window stays for another choice.
    void importOfAnAccessFileWithoutARegister()
    {
        SKIP_WITHOUT_ACCESS_SAMPLES();
        EmptyFolder folder;
        const QString sample = folder.dir.filePath(QStringLiteral("vecchio.mdb"));
        QVERIFY(QFile::copy(qEnvironmentVariable("BREVANDIA_TESTDATA") +
                                QStringLiteral("/access/testAccess2_2000.mdb"),
                            sample));
        auto* window = new FormPrimoAvvio(folder.context);
        QPointer<FormPrimoAvvio> alive(window);
        window->show();
        folder.dialogs.chooseFile(sample);
        folder.dialogs.answerOk();
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_ImportaAccess"), Qt::LeftButton);
        QVERIFY2(folder.dialogs.last().text.contains(QStringLiteral("TabellaRend")) ||
                     folder.dialogs.last().text.contains(QStringLiteral("Tabella")),
                 qPrintable(folder.dialogs.last().text));
        QVERIFY(!QFileInfo::exists(configurationPath(folder.context.programFolder)));
        QVERIFY(!QFileInfo::exists(QDir(folder.context.programFolder).filePath("registro.sqlite")));
        QVERIFY(alive && alive->isVisible());
        delete alive.data();
        VERIFY_DIALOGS(folder.dialogs);
    }
};

QTEST_MAIN(FirstStartTest)
#include "FirstStartTest.moc"
