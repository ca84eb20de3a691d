/*
 * Checks the participation certificate at two levels. One test passes rows built in memory to
 * certificateDays and compares the days as short text lines, which pins down how services are
 * chosen, split and sorted. The other goes the whole way: it inserts rows in a test database,
 * collects the inputs, writes the PDF and looks for phrases in the text read back. That one covers
 * the choice of the person, the total and the page count.
 */
#include "../statement/PdfText.h"

#include "certificate/CertificatePages.h"
#include "certificate/ShowCertificate.h"
#include "config/ConnectionSettings.h"
#include "data/engine/Sql.h"
#include "support/TestFolder.h"

#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

namespace {

// Dates and times are passed as text, so a test can give hours that are no time at all. The row is
// given no volunteer's name.
RiaService service(qint64 ria, const QString& number, const QString& start, const QString& end,
                   const QString& from, const QString& to)
{
    RiaService row;
    row.idRia = ria;
    row.numeroRia = number;
    row.dataIniz = start;
    row.dataFine = end;
    row.oraIniz = from;
    row.oraFine = to;
    row.luogoInterventoComune = QStringLiteral("Ovada");
    row.localita = QStringLiteral("Costa");
    return row;
}

// Each line as "day start end minutes RIA".
QStringList lines(const QList<CertificateDay>& days)
{
    QStringList shown;
    // Minutes that are not known show as a question mark, which keeps them apart from a length of
    // 0.
    for (const CertificateDay& day : days)
        shown << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(day.day.toString("dd/MM"), day.start, day.end,
                          day.minutes ? QString::number(*day.minutes) : QStringLiteral("?"),
                          day.riaNumber);
    return shown;
}

} // namespace

// Lets a request be a column of test data; it has to stand outside any namespace.
Q_DECLARE_METATYPE(CertificateRequest)

// The participation certificate: which days it lists, and the PDF read back.
class CertificateTest : public QObject
{
    Q_OBJECT

    // All the days pdftotext reads on the pages, one text.
    static QString pdfWords(const QString& path, int* pages = nullptr)
    {
        QString error;
        const PdfText text = readPdfText(path, &error);
        // A reading error only warns here; the caller then fails on the page count or the words it
        // does not find.
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        QStringList words;
        for (const PdfText::Word& word : text.words)
            words << word.text;
        if (pages)
            *pages = int(text.pages.size());
        // One blank between words, so a whole table row can be looked for as one phrase whatever
        // the gaps between its columns.
        return words.join(QChar(' '));
    }

private slots:
    void daysListed_data()
    {
        QTest::addColumn<CertificateRequest>("request");
        QTest::addColumn<QStringList>("expected");
        const VolunteerRef rossi{std::nullopt, QStringLiteral("Rossi Mario")};
        // Asked for by RIA id, without dates. 22:00 to 02:00 is cut at midnight into 120 minutes
        // on each day, and the first part ends at 24:00, not 00:00.
        QTest::newRow("one RIA, past midnight: a line a day")
            << CertificateRequest{rossi, qint64(2), {}, {}}
            << QStringList{"10/05 22:00 24:00 120 78", "11/05 00:00 02:00 120 78"};
        // The last service has an end time that cannot be read: it is still listed, with the hours
        // as typed and no minutes.
        QTest::newRow("a range, by day")
            << CertificateRequest{rossi, std::nullopt, QDate(2026, 5, 1), QDate(2026, 5, 31)}
            << QStringList{"02/05 08:00 14:00 360 77", "10/05 22:00 24:00 120 78",
                           "11/05 00:00 02:00 120 78", "20/05 8 sera ? 79"};
        // The service runs from 10 to 11 May, so a range that starts on the 11th keeps just its
        // second day.
        QTest::newRow("a range cuts a service across its edge")
            << CertificateRequest{rossi, std::nullopt, QDate(2026, 5, 11), QDate(2026, 5, 19)}
            << QStringList{"11/05 00:00 02:00 120 78"};
        QTest::newRow("nothing in the range")
            << CertificateRequest{rossi, std::nullopt, QDate(2026, 6, 1), QDate(2026, 6, 30)}
            << QStringList{};
    }
    void daysListed()
    {
        QFETCH(CertificateRequest, request);
        QFETCH(QStringList, expected);
        // Not in date order, so the range by day also shows that the result is sorted. "8:00" and
        // "14.00" must both be understood and come out as 08:00 and 14:00, 360 minutes.
        const QList<RiaService> rows{
            service(3, "79", "20/05/2026", "", "8", "sera"),
            service(1, "77", "02/05/2026", "02/05/2026", "8:00", "14.00"),
            service(2, "78", "10/05/2026", "11/05/2026", "22:00", "02:00"),
        };
        QCOMPARE(lines(certificateDays(rows, request)), expected);
    }

    // Written from the register and read back: the header, who, each day, the total, the
    // place and date; a long list goes on to a second page.
    void thePdfReadBack_data()
    {
        QTest::addColumn<int>("extraDays");
        QTest::addColumn<int>("pages");
        QTest::newRow("one page") << 0 << 1;
        QTest::newRow("days carried over") << 60 << 2;
    }
    void thePdfReadBack()
    {
        QFETCH(int, extraDays);
        QFETCH(int, pages);
        TestFolder folder;
        QSqlDatabase db = folder.db();
        exec(db, "UPDATE TabellaAssociazione SET RagioneSociale = 'Protezione Civile Ovada', "
                 "CFAss = '90012345678', RespCognome = 'Verdi', RespNome = 'Anna', "
                 "RespQualifica = 'Presidente' WHERE ID = 1");
        // The values follow the columns, where each date is followed by its time; the parameters
        // have both dates first and then both times.
        const auto add = [&](qint64 ria, const QString& number, const QString& iso,
                             const QString& name, const QString& start, const QString& end,
                             const QString& from, const QString& to) {
            exec(db,
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, "
                 "LuogoInterventoComune, Localita, CognomeNome, DataIniz, OraIniz, DataFine, "
                 "OraFine) VALUES (?, 1, ?, ?, 'Ovada', 'Costa', ?, ?, ?, ?, ?)",
                 {ria, iso, number, name, start, from, end, to});
        };
        add(1, "77", "2026-05-02", "Rossi Mario", "02/05/2026", "02/05/2026", "08:00", "14:00");
        // The same person in capitals must still be found, while the other volunteer of the same
        // RIA must be left out.
        add(2, "78", "2026-05-10", "ROSSI MARIO", "10/05/2026", "11/05/2026", "22:00", "02:00");
        add(2, "78", "2026-05-10", "Bianchi Anna", "10/05/2026", "10/05/2026", "09:00", "11:00");
        // Ids from 10 and numbers from 100 keep clear of the services above. Sixty days from 1
        // July end on 29 August, inside the range asked for below.
        for (int i = 0; i < extraDays; ++i) {
            const QDate day = QDate(2026, 7, 1).addDays(i);
            add(10 + i, QString::number(100 + i), day.toString(Qt::ISODate), "Rossi Mario",
                day.toString("dd/MM/yyyy"), day.toString("dd/MM/yyyy"), "08:00", "09:00");
        }
        QVERIFY(exec(db, "SELECT 1").isActive());
        ConnectionSettings settings = ConnectionSettings::read(folder.path());
        const CertificateInputs inputs = readCertificateInputs(
            folder.path(), settings, db,
            {{std::nullopt, QStringLiteral("Rossi Mario")}, std::nullopt, QDate(2026, 1, 1),
             QDate(2026, 12, 31)},
            QDate(2026, 12, 16));
        // RIA 77 gives one day and RIA 78 two, as it passes midnight. Checked before the PDF is
        // written, so a wrong choice of days is told apart from a wrong page.
        QCOMPARE(inputs.dayCount(), 3 + extraDays);
        const QString pdf = folder.file(QStringLiteral("attestato.pdf"));
        writeCertificatePdf(inputs, pdf);
        int read = 0;
        const QString words = pdfWords(pdf, &read);
        QCOMPARE(read, pages);
        // A day's row reads date, start, end, length, RIA and place. One arg fills both numbers of
        // the page text, so with two pages the last foot is looked for, "Pag. 2 di 2".
        for (const QString& expected :
             {QStringLiteral("Protezione Civile Ovada"), QStringLiteral("C.F. 90012345678"),
              QStringLiteral("ATTESTATO DI PARTECIPAZIONE"), QStringLiteral("Rossi Mario"),
              QStringLiteral("dal 01/01/2026 al 31/12/2026"),
              QStringLiteral("02/05/2026 08:00 14:00 06:00 77 Ovada - Costa"),
              QStringLiteral("10/05/2026 22:00 24:00 02:00 78 Ovada - Costa"),
              QStringLiteral("11/05/2026 00:00 02:00 02:00 78 Ovada - Costa"),
              QStringLiteral("Presidente"), QStringLiteral("Verdi Anna"),
              QStringLiteral("Pag. %1 di %1").arg(pages)})
            QVERIFY2(words.contains(expected), qPrintable(expected + " in: " + words));
        // 6 hours and twice 2 make 10:00; sixty more days of one hour make 70:00, so the hours
        // must run on past 24.
        QVERIFY2(words.contains(QStringLiteral("Totale: %1 giorni, %2 ore.")
                                    .arg(3 + extraDays)
                                    .arg(extraDays == 0 ? QStringLiteral("10:00")
                                                        : QStringLiteral("70:00"))),
                 qPrintable(words));
        // The surname is looked for because the first name, Anna, is also in the association's
        // data and rightly on the page.
        QVERIFY(!words.contains(QStringLiteral("Bianchi")));
    }
};

QTEST_MAIN(CertificateTest)
#include "CertificateTest.moc"
