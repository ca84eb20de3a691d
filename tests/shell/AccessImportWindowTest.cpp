// "Importa un registro Access" in the first-run window with a damaged file: libmdb reads it in
// a child process, so a file it loops on leaves the window alive, with a progress box whose
// Annulla stops the reading, and a damaged file gets an Italian refusal; nothing is written.
#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/readers/ReportDataSource.h"
#include "platform/Clock.h"
#include "platform/WindowRegistry.h"
#include "shell/FormPrimoAvvio.h"
#include "support/AccessSamples.h"
#include "support/EmptyFolder.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brevandia;

namespace {

using test::EmptyFolder;

QString damagedCopy(const EmptyFolder& folder, const QString& sample, qsizetype keep)
{
    QFile file(test::accessSample(sample));
    file.open(QIODevice::ReadOnly);
    const QString path = folder.dir.filePath(QStringLiteral("vecchio.mdb"));
    QFile copy(path);
    copy.open(QIODevice::WriteOnly);
    copy.write(file.readAll().left(keep));
    return path;
}

void verifyNothingWritten(const EmptyFolder& folder)
{
    QVERIFY(!QFileInfo::exists(configurationPath(folder.context.programFolder)));
    QCOMPARE(QDir(folder.context.programFolder)
                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

} // namespace

class AccessImportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // A file cut short: refused in Italian within seconds, the window stays for another try.
    void damagedFileIsRefused()
    {
        SKIP_WITHOUT_ACCESS_SAMPLES();
        EmptyFolder folder;
        const QString sample = damagedCopy(folder, QStringLiteral("testAccess2_2000.mdb"), 140000);
        auto* window = new FormPrimoAvvio(folder.context);
        QPointer<FormPrimoAvvio> alive(window);
        window->show();
        folder.dialogs.chooseFile(sample);
        folder.dialogs.answerOk();
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_ImportaAccess"), Qt::LeftButton);
        QVERIFY(elapsed.elapsed() < 10000);
        QVERIFY2(folder.dialogs.last().text.startsWith(
                     QStringLiteral("Il file Access è danneggiato o non leggibile: ")),
                 qPrintable(folder.dialogs.last().text));
        verifyNothingWritten(folder);
        QVERIFY(alive && alive->isVisible());
        delete alive.data();
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A file libmdb loops on: the progress box shows while the window keeps its events, and a
    // click on Annulla ends the reading at once.
    void annullaStopsAFileThatHangs()
    {
        SKIP_WITHOUT_ACCESS_SAMPLES();
        EmptyFolder folder;
        const QString sample = damagedCopy(folder, QStringLiteral("queryTestV2000.mdb"), 93593);
        auto* window = new FormPrimoAvvio(folder.context);
        QPointer<FormPrimoAvvio> alive(window);
        window->show();
        folder.dialogs.chooseFile(sample);
        folder.dialogs.answerOk();
        bool boxShown = false;
        bool annullaClicked = false;
        QTimer::singleShot(1500, window, [&] {
            for (auto* progress : window->findChildren<QProgressDialog*>()) {
                boxShown = progress->isVisible();
                for (auto* button : progress->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("Annulla") && button->isVisible()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        annullaClicked = true;
                    }
                if (!annullaClicked)
                    progress->cancel(); // the test fails below, without waiting out the limit
            }
        });
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::mouseClick(window->findChild<QPushButton*>("Cmd_ImportaAccess"), Qt::LeftButton);
        QVERIFY(boxShown);
        QVERIFY(annullaClicked);
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(folder.dialogs.last().text,
                 QStringLiteral("Importazione annullata: nulla è stato importato."));
        verifyNothingWritten(folder);
        QVERIFY(alive && alive->isVisible());
        delete alive.data();
        VERIFY_DIALOGS(folder.dialogs);
    }
};

QTEST_MAIN(AccessImportWindowTest)
#include "AccessImportWindowTest.moc"
