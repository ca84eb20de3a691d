/*
 * Checks the statement's figures as plain data, before any page is drawn: the short fingerprint
 * computed from them, their JSON form, the differences between two lists, the search for a
 * fingerprint in the bytes of a PDF, and the reading of a period from a seeded register. Most
 * cases start from one small statement built in memory and change it by figure name, then compare
 * the result with the untouched one. Slots ending in _data fill a table, and the slot of the same
 * name without the suffix runs once for each row.
 */
#include "StatementFixture.h"
#include "report/PdfArchiveXmp.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementFigures.h"
#include "support/TestFolder.h"

#include <QRegularExpression>
#include <QTest>

using namespace brevandia;

namespace {

// The figures of a small statement: an item of A.2, one of F, and the volunteers' sum.
StatementFigures sample()
{
    // The total is set apart from the items, so it has to be kept equal to their sum by hand:
    // 15000 + 200 = 15200 cents, printed as 152,00. The volunteers' sum goes in as text that
    // already has its decimal comma.
    StatementRequest request;
    request.year = QStringLiteral("2025");
    request.label = QStringLiteral("1 Trimestre");
    request.months = QStringLiteral("Gen. / Mar.");
    PeriodExpenses expenses;
    expenses.byCode.insert(QStringLiteral("CodiceA2"), Amount::fromCents(15000));
    expenses.byCode.insert(QStringLiteral("CodiceF"), Amount::fromCents(200));
    expenses.total = Amount::fromCents(15200);
    return statementFigures(request, expenses, QStringLiteral("66,67"));
}

// Works on its own copy, so calls can be nested to change two figures. A name that is not in the
// list changes nothing and raises no error; a row that expects a difference then fails.
StatementFigures with(StatementFigures figures, const QString& name, const QString& value)
{
    for (StatementFigure& figure : figures)
        if (figure.name == name)
            figure.value = value;
    return figures;
}

} // namespace

class StatementFiguresTest : public QObject
{
    Q_OBJECT

private slots:
    void fingerprintFollowsEveryFigure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("same");
        // An empty name means that no figure is touched, and the same statement is built twice.
        QTest::newRow("nothing changed") << QString() << QString() << true;
        QTest::newRow("year") << "Anno" << "2026" << false;
        QTest::newRow("period") << "Periodo" << "2 Trimestre" << false;
        QTest::newRow("months") << "Mesi" << "Apr. / Giu." << false;
        QTest::newRow("a cost row") << "A.2" << "150,01" << false;
        // The sample has no expense for B.3, yet its figure must be in the list, or there would be
        // nothing to fill and the fingerprint would stay the same.
        QTest::newRow("an empty row filled") << "B.3" << "0,01" << false;
        QTest::newRow("the total") << "Totale" << "152,01" << false;
        QTest::newRow("the declared costs") << "Costi sostenuti" << "1.152,00" << false;
        QTest::newRow("the reimbursable sum") << "Somma rimborsabile" << "66,68" << false;
        QTest::newRow("same value written again") << "A.2" << "150,00" << true;
    }

    void fingerprintFollowsEveryFigure()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, same);
        const QString before = statementFingerprint(sample());
        const QString after = statementFingerprint(name.isEmpty() ? sample()
                                                                  : with(sample(), name, value));
        // Two groups of four upper-case hex digits, such as 3F2A-91C0, with nothing before or
        // after them.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$")).match(before).hasMatch());
        QCOMPARE(before == after, same);
    }

    // Two figures swapping their values are different figures.
    void fingerprintKnowsWhichFigureHoldsWhat()
    {
        // The values as a set stay the same, 150,00 and 2,00, so a fingerprint that ignored the
        // names and the order would not notice the swap.
        const StatementFigures swapped = with(with(sample(), "A.2", "2,00"), "F", "150,00");
        QVERIFY(statementFingerprint(swapped) != statementFingerprint(sample()));
    }

    void figuresSurviveTheirJson()
    {
        // Accented letters, quotes and brackets are the characters that JSON has to encode or
        // escape.
        const StatementFigures figures = with(sample(), "Mesi", QStringLiteral("Città \"1\" [x]"));
        QCOMPARE(figuresFromJson(figuresJson(figures)), std::optional<StatementFigures>(figures));
        // Refused in turn: an object instead of a list, an entry with a name but no value, and a
        // text that is not JSON.
        QVERIFY(!figuresFromJson("{\"a\": 1}"));
        QVERIFY(!figuresFromJson("[[\"a\"]]"));
        QVERIFY(!figuresFromJson("not json"));
    }

    void changesNameWhatDiffers()
    {
        const QList<FigureChange> changes =
            figureChanges(sample(), with(with(sample(), "A.2", "160,00"), "Totale", "162,00"));
        // The size is checked first because a failed check leaves the slot, so the indexes below
        // are not reached on a shorter list.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes[0].name, QStringLiteral("A.2"));
        QCOMPARE(changes[0].sent, QStringLiteral("150,00"));
        QCOMPARE(changes[0].now, QStringLiteral("160,00"));
        QCOMPARE(changes[1].name, QStringLiteral("Totale"));
        QVERIFY(figureChanges(sample(), sample()).isEmpty());
    }

    // The figures sent, read from a text that may have been edited by hand, against those of
    // now: a name's first figure counts, a name on one side only is empty on the other, the
    // names in the order they first appear.
    void changesOfFiguresEditedByHand_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("a name twice")
            << QByteArray(R"([["A.2","1,00"],["A.2","2,00"]])") << QByteArray(R"([["A.2","1,00"]])")
            << QStringList{};
        // A.2 is still in the second list, but with an empty value, and counts as changed. F has
        // only moved, so it is not listed. G comes last because the names of the sent list come
        // first.
        QTest::newRow("a name gone and one new")
            << QByteArray(R"([["A.2","1,00"],["F","0,00"]])")
            << QByteArray(R"([["G","3,00"],["F","0,00"],["A.2",""]])")
            << QStringList{"A.2: 1,00 -> ", "G:  -> 3,00"};
        QTest::newRow("nothing sent") << QByteArray("[]") << QByteArray(R"([["Anno","2026"]])")
                                      << QStringList{"Anno:  -> 2026"};
    }
    void changesOfFiguresEditedByHand()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, now);
        QFETCH(QStringList, changes);
        QStringList listed;
        // Both results are dereferenced without a check, so each row must hold a valid list of
        // pairs.
        for (const FigureChange& change : figureChanges(*figuresFromJson(sent), *figuresFromJson(now)))
            listed << change.name + ": " + change.sent + " -> " + change.now;
        QCOMPARE(listed, changes);
    }

    // A long list of figures is compared in a time that follows its length (in the square of
    // it, this list took minutes).
    void changesOfALongList()
    {
        StatementFigures sent;
        for (int i = 0; i < 200000; ++i)
            sent << StatementFigure{QString::number(i), QStringLiteral("1,00")};
        StatementFigures now = sent;
        // The names are the indexes, so the figure at 123456 is also named 123456. No time is
        // measured here; a slow comparison shows only as a slow run.
        now[123456].value = QStringLiteral("2,00");
        const QList<FigureChange> changes = figureChanges(sent, now);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().name, QStringLiteral("123456"));
    }

    // The fingerprint that verify --pdf looks for, read from any file's bytes: only the
    // statement's own line, in its form.
    void fingerprintInAPdf_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("fingerprint");
        report::PdfMetadata metadata;
        metadata.title = QStringLiteral("Rendiconto");
        metadata.identifier = fingerprintLine(QStringLiteral("3F2A-91C0"));
        const QByteArray packet =
            report::pdfArchiveXmp(metadata, "Brevandia", "Qt", "2027-01-03T08:26:01Z");
        // The packet comes from the program's own writer, so this row fails if writer and reader
        // stop agreeing on the form.
        QTest::newRow("the packet written")
            << QByteArray("%PDF-1.4\n" + packet + "\n%%EOF") << "3F2A-91C0";
        QTest::newRow("spaces around")
            << QByteArray("<dc:identifier>\n Impronta: 0000-FFFF \n</dc:identifier>")
            << "0000-FFFF";
        QTest::newRow("lower case")
            << QByteArray("<dc:identifier>Impronta: 3f2a-91c0</dc:identifier>") << "";
        // Two fingerprints in one identifier give none, rather than the first.
        QTest::newRow("two lines")
            << QByteArray("<dc:identifier>Impronta: 3F2A-91C0\nImpronta: 1111-2222</dc:identifier>")
            << "";
        QTest::newRow("not closed") << QByteArray("<dc:identifier>Impronta: 3F2A-91C0") << "";
        QTest::newRow("no packet") << QByteArray("%PDF-1.4\n%%EOF") << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void fingerprintInAPdf()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, fingerprint);
        QCOMPARE(fingerprintInPdf(pdf), fingerprint);
    }

    // The register's figures of a period are those the pages print.
    void registerFigures()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const std::optional<StatementFigures> figures = readStatementFigures(folder.db(), 11);
        // The lambda below dereferences the figures, so their presence is settled first.
        QVERIFY(figures);
        const auto value = [&](const QString& name) {
            for (const StatementFigure& figure : *figures)
                if (figure.name == name)
                    return figure.value;
            // A marker instead of an empty text, so that an absent figure cannot be mistaken for
            // an empty one.
            return QStringLiteral("(missing)");
        };
        QCOMPARE(value("A.2"), QStringLiteral("150,00"));
        QCOMPARE(value("A.3"), QStringLiteral("1.234,50"));
        QCOMPARE(value("Totale"), QStringLiteral("1.486,50"));
        QCOMPARE(value("Somma rimborsabile"), QStringLiteral("66,67"));
        QCOMPARE(value("Periodo"), QStringLiteral("1 Trimestre"));
        QVERIFY(!readStatementFigures(folder.db(), 999));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the .moc has to be included here for its
// meta-object code to be compiled.
QTEST_MAIN(StatementFiguresTest)
#include "StatementFiguresTest.moc"
