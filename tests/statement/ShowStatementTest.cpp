#include "StatementFixture.h"
#include "platform/Failure.h"
#include "report/ReportPreviewWindow.h"
#include "statement/ShowStatement.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>

using namespace brevandia;
using report::ReportPreviewWindow;

namespace {

QList<ReportPreviewWindow*> previews()
{
    QList<ReportPreviewWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(widget); preview && preview->isVisible())
            found << preview;
    return found;
}

ReportPreviewWindow* preview(const QString& name)
{
    for (ReportPreviewWindow* window : previews())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

QString caption(const QString& page, const QString& section, const QString& field)
{
    ReportPreviewWindow* window = preview(page);
    return window ? window->layout().field(section, field).caption : QStringLiteral("<no window>");
}

StatementRequest firstQuarter()
{
    return {11, QStringLiteral("2025"), 1, QStringLiteral("1 Trimestre"),
            QStringLiteral("Gen. / Mar."), QStringLiteral("10/04/2025")};
}

} // namespace

class ShowStatementTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget>& window : windows)
            delete window.data(); // a window also takes its own top-level helpers with it
    }

    void bothPagesShownPageTwoOnTop()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const ConnectionSettings settings = ConnectionSettings::read(folder.path());
        showStatement(folder.context, settings, folder.db(), firstQuarter());

        QCOMPARE(previews().size(), 2);
        ReportPreviewWindow* page1 = preview(QStringLiteral("StampaPag1Trimestre"));
        ReportPreviewWindow* page2 = preview(QStringLiteral("StampaPag2Trimestre"));
        QVERIFY(page1 && page2);
        QCOMPARE(page1->windowTitle(), QStringLiteral("Stampa Pag1 Trimestre"));
        QCOMPARE(page2->windowTitle(), QStringLiteral("Stampa Pag2 Trimestre"));
        QVERIFY(!page1->isModal() && !page2->isModal());
        QTRY_COMPARE(QApplication::activeWindow(), page2);
        QCOMPARE(caption(QStringLiteral("StampaPag1Trimestre"), "Section2", "Label_Periodo"),
                 QStringLiteral("Gen. / Mar."));
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_A2"),
                 QStringLiteral("150,00"));
        QVERIFY(!page2->layout().field("Section2", "Image1").picture.isNull());
        VERIFY_DIALOGS(folder.dialogs);
    }

    void anotherPrintReplacesThePages()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const ConnectionSettings settings = ConnectionSettings::read(folder.path());
        showStatement(folder.context, settings, folder.db(), firstQuarter());
        const StatementRequest other{14, QStringLiteral("2025"), 5,
                                     QStringLiteral("5 Altro periodo"), QStringLiteral("Lug. / Set."),
                                     QStringLiteral("30/09/2025")};
        showStatement(folder.context, settings, folder.db(), other);

        QCOMPARE(previews().size(), 2);
        QCOMPARE(caption(QStringLiteral("StampaPag1Trimestre"), "Section2", "Label_Periodo"),
                 QStringLiteral("Lug. / Set."));
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_AttivitaMese"),
                 QStringLiteral("Lug. / Set."));
        // Fresh pages: the earlier period's cells are back to their design text.
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_A2"),
                 QStringLiteral("0"));
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_D"),
                 QStringLiteral("42,00"));
        QTRY_COMPARE(QApplication::activeWindow(), preview(QStringLiteral("StampaPag2Trimestre")));
        VERIFY_DIALOGS(folder.dialogs);
    }

    void signatureProblemIsReportedAndPagesShown_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "Immagine della firma non trovata: ";
        QTest::newRow("not a picture") << QByteArray("non è una immagine")
                                       << "Immagine della firma non leggibile: ";
    }

    void signatureProblemIsReportedAndPagesShown()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const QString signature = folder.file(QStringLiteral("firma.jpg"));
        QFile::remove(signature);
        if (!content.isEmpty()) {
            QFile file(signature);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        folder.dialogs.answerOk();
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());

        VERIFY_DIALOGS(folder.dialogs);
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        QVERIFY2(folder.dialogs.last().text.startsWith(message + signature),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(previews().size(), 2);
        QVERIFY(preview(QStringLiteral("StampaPag2Trimestre"))
                    ->layout().field("Section2", "Image1").picture.isNull());
    }

    void nothingShownWhenTheStatementCannotBeMade_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("brokenRegister");
        QTest::newRow("no period loaded") << QString() << 0 << false;
        QTest::newRow("register cannot be read") << "2025" << 1 << true;
    }

    void nothingShownWhenTheStatementCannotBeMade()
    {
        QFETCH(QString, year);
        QFETCH(int, period);
        QFETCH(bool, brokenRegister);
        test::TestFolder folder;
        if (brokenRegister)
            exec(folder.db(), QStringLiteral("DROP TABLE TabellaAssociazione"));
        StatementRequest request = firstQuarter();
        request.year = year;
        request.periodNumber = period;
        QVERIFY_THROWS_EXCEPTION(Failure, showStatement(folder.context,
                                                        ConnectionSettings::read(folder.path()),
                                                        folder.db(), request));
        QVERIFY(previews().isEmpty());
        VERIFY_DIALOGS(folder.dialogs);
    }
};

QTEST_MAIN(ShowStatementTest)
#include "ShowStatementTest.moc"
