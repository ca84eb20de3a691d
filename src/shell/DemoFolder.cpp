#include "shell/DemoFolder.h"

#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "config/ProgramFolderSetup.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/tables/ExpenseTable.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/Sql.h"
#include "ria/RefundRule.h"
#include "platform/Failure.h"
#include "platform/SavePicture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <map>

namespace brevandia {

namespace {

// Used both to create the register and to recognise it in isDemoRegister, so a new name here would
// stop demo folders written earlier from being recognised.
const char* const kRegisterName = "registro-demo.sqlite";

// The sample municipality's address, the statement's five recipient lines.
const char* const kRecipients[] = {"Comune di Valdisole", "Ufficio Protezione Civile",
                                   "Piazza Municipio, 1", "00100 Valdisole (VS)",
                                   "protocollo@pec.valdisole.it"};

// Descriptions hold accented letters and are read as UTF-8; the codes are plain ASCII and are read
// as Latin-1.
struct DemoCategory
{
    const char* code;
    const char* description;
    // Whole cents, so 360000 is 3600 euros.
    qint64 annualCents;
};

// One category for each row of the statement, described as the row is.
const DemoCategory kCategories[] = {
    {"CodiceA2", "Locazione e manutenzione immobili, spese condominiali e pulizie", 360000},
    {"CodiceA3", "Personale amministrativo", 240000},
    {"CodiceA4", "Locazione, leasing e manutenzione delle attrezzature", 180000},
    {"CodiceA5", "Acquisto di materiale ed attrezzature", 240000},
    {"CodiceA6", "Illuminazione, forza motrice, riscaldamento e condizionamento", 150000},
    {"CodiceA7", "Posta, telefono e collegamenti telematici", 72000},
    {"CodiceA8", "Assicurazioni e fideiussioni", 120000},
    {"CodiceB1", "Personale interno", 60000},
    {"CodiceB2", "Personale esterno e prestazioni professionali", 90000},
    {"CodiceB3", "Spese di viaggio, vitto e alloggio del personale", 48000},
    {"CodiceD", "Informazione, pubblicità e diffusione dei risultati", 36000},
    {"CodiceF", "IVA ed altre imposte e tasse", 24000},
};

// Draws a blue disc with a yellow triangle and two letters over it. Later shapes cover earlier
// ones, so the order of the calls matters.
QImage drawLogo()
{
    QImage logo(240, 240, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before anything is
    // drawn.
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 70, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 200, 200));
    painter.setBrush(QColor(250, 200, 0));
    painter.drawPolygon(QPolygonF({QPointF(120, 45), QPointF(195, 175), QPointF(45, 175)}));
    // Text is drawn with the pen, which was switched off above to keep the shapes without an
    // outline.
    painter.setPen(QColor(0, 70, 160));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(45, 95, 150, 80), Qt::AlignCenter, QStringLiteral("PC"));
    return logo;
}

// Imitates a handwritten signature with one continuous line on white.
QImage drawSignature()
{
    QImage signature(480, 160, QImage::Format_RGB32);
    signature.fill(Qt::white);
    QPainter painter(&signature);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 30, 120), 4));
    QPainterPath stroke(QPointF(30, 110));
    // Each curve starts where the one before ended; the first two points bend it and the third is
    // its end, so the line runs from x = 30 to x = 450 without a gap.
    stroke.cubicTo(80, 20, 120, 150, 170, 80);
    stroke.cubicTo(210, 30, 240, 140, 290, 90);
    stroke.cubicTo(330, 50, 380, 120, 450, 70);
    painter.drawPath(stroke);
    return signature;
}

// One volunteer's service on a demo RIA.
struct DemoService
{
    // Null marks an unused place in DemoRia::services, which fillDemoHistory skips.
    const char* name;
    const char* start;
    // May be earlier than start, as in "20:00" to "02:00": the service then ends after midnight
    // and counts 360 minutes.
    const char* end;
};

// One demo intervention with up to three volunteers; a shorter list is filled up with empty
// entries.
struct DemoRia
{
    // Picks the period the RIA belongs to, while month and day make its date. Nothing checks that
    // they agree, so a row in month 4 must say quarter 2.
    int quarter;
    const char* number;
    int month;
    int day;
    const char* type;
    const char* place;
    DemoService services[3];
};

// Two quarters of ordinary work: enough for the lists, the statement, the summaries and the
// search to show something.
const DemoRia kRias[] = {
    {1, "1", 1, 14, "RICERCA PERSONA", "Valdisole",
     {{"Bianchi Luca", "08:00", "16:30"}, {"Verdi Anna", "08:00", "12:15"}, {}}},
    {1, "2", 2, 3, "ALLERTA IDROGEOLOGICA", "Borgo Alto",
     {{"Bianchi Luca", "20:00", "02:00"}, {"Esposito Marco", "21:00", "23:40"},
      {"Verdi Anna", "20:30", "01:00"}}},
    {1, "3", 3, 21, "ESERCITAZIONE", "Valdisole",
     {{"Esposito Marco", "09:00", "13:00"}, {"Russo Giulia", "09:00", "15:00"}, {}}},
    {2, "4", 4, 11, "PRESIDIO POLO", "Monte Chiaro",
     {{"Russo Giulia", "13:00", "21:00"}, {"Bianchi Luca", "14:00", "18:20"}, {}}},
    {2, "5", 5, 30, "ALTRO", "Valdisole",
     {{"Verdi Anna", "15:00", "19:00"}, {"Esposito Marco", "15:00", "23:00"}, {}}},
};

// One demo expense. Its quarter picks the period and must match its month, as in DemoRia.
struct DemoItem
{
    int quarter;
    int month;
    int day;
    // Must be one of the codes in kCategories, because fillDemoHistory takes the description and
    // yearly amount from the category it finds.
    const char* code;
    // Passed on as text, with a decimal comma, as an amount would be typed.
    const char* amount;
    const char* documents;
};

const DemoItem kItems[] = {
    {1, 1, 31, "CodiceA6", "245,80", "Fattura energia elettrica gennaio"},
    {1, 2, 15, "CodiceA5", "389,00", "Fattura torce e dispositivi di protezione"},
    {1, 3, 10, "CodiceA8", "620,00", "Polizza assicurativa volontari"},
    {2, 4, 20, "CodiceA7", "58,90", "Bolletta telefono"},
    {2, 6, 5, "CodiceB3", "132,40", "Ricevute pasti esercitazione"},
};

// The demo's volunteers in the register of volunteers: those of the RIAs, one of them
// occasional, and one whose service ended the year before.
struct DemoVolunteer
{
    const char* surname;
    const char* name;
    const char* fiscalCode;
    int birthYear, birthMonth, birthDay;
    const char* residence;
    int yearsOfService; // began on 1 February that many years before the demo's year
    bool occasional;
};

const DemoVolunteer kVolunteers[] = {
    {"Bianchi", "Luca", "BNCLCU85M12H501S", 1985, 8, 12, "Via dei Tigli 4, Valdisole", 6, false},
    {"Verdi", "Anna", "VRDNNA90D55H501D", 1990, 4, 15, "Piazza Municipio 9, Valdisole", 4, false},
    {"Esposito", "Marco", "SPSMRC78B20H501F", 1978, 2, 20, "Via Roma 21, Borgo Alto", 8, false},
    {"Russo", "Giulia", "RSSGLI95S62H501V", 1995, 11, 22, "Via del Lago 2, Monte Chiaro", 1, true},
    {"Ferrari", "Paolo", "FRRPLA70H05H501U", 1970, 6, 5, "Via Vecchia 11, Valdisole", 10, false},
};

void enrolDemoVolunteers(const QSqlDatabase& db, int year)
{
    Transaction transaction(db);
    for (const DemoVolunteer& v : kVolunteers) {
        VolunteerFacts facts;
        facts.surname = QString::fromUtf8(v.surname);
        facts.name = QString::fromUtf8(v.name);
        facts.fiscalCode = QString::fromLatin1(v.fiscalCode);
        facts.birthPlace = QStringLiteral("Roma");
        facts.birthDate = QDate(v.birthYear, v.birthMonth, v.birthDay);
        facts.residence = QString::fromUtf8(v.residence);
        facts.serviceBegan = QDate(year - v.yearsOfService, 2, 1);
        facts.occasional = v.occasional;
        const qint64 person = VolunteerRegister::enrol(db, facts);
        RiaDetailsTable::linkVolunteer(db, facts.surname + QChar(' ') + facts.name, person);
        if (facts.surname == QStringLiteral("Verdi")) {
            // A correction, as a move of house is recorded.
            facts.residence = QStringLiteral("Via San Rocco 3, Valdisole");
            facts.note = QStringLiteral("Nuova residenza comunicata dalla volontaria");
            VolunteerRegister::correct(db, person, facts);
        }
        if (facts.surname == QStringLiteral("Ferrari"))
            VolunteerRegister::endService(db, person, QDate(year - 1, 10, 31),
                                          QStringLiteral("Dimissioni per trasferimento"));
    }
    transaction.commit();
}

QString dateText(int year, int month, int day)
{
    // A day that does not exist in the month would give an empty text, since QDate has no text for
    // an invalid date.
    return QDate(year, month, day).toString(QStringLiteral("dd/MM/yyyy"));
}

// Works from parent to child: periods first, because details and expenses need their ids, then
// each RIA before its details, which need the id of the RIA.
void fillDemoHistory(const QSqlDatabase& db, int year)
{
    const QString yearText = QString::number(year);
    // Period id by quarter number. The rows in kRias and kItems may use only the quarters added
    // here, as operator[] would give id 0 for another one.
    std::map<int, qint64> periods;
    // Labels count from 0 and quarters from 1, hence the minus one. The date is the 28th of the
    // quarter's last month: 28/03 for quarter 1, 28/06 for quarter 2.
    for (int quarter : {1, 2})
        periods[quarter] = *PeriodTable::add(
            db, PeriodInput{yearText, PeriodTable::labels().at(quarter - 1),
                            dateText(year, quarter * 3, 28),
                            QStringLiteral("Esempio del registro dimostrativo"),
                            QStringLiteral("3")});
    for (const DemoRia& ria : kRias) {
        const QDate date(year, ria.month, ria.day);
        const QString number = QString::fromLatin1(ria.number);
        RiaHeader header;
        header.combo1 = QStringLiteral("ENTE LOCALE");
        header.combo2 = QString::fromUtf8(ria.type);
        header.attivazioneData = date.toString(QStringLiteral("dd/MM/yyyy"));
        header.luogoInterventoComune = QStringLiteral("Valdisole");
        header.localita = QString::fromUtf8(ria.place);
        // Only the type "ALTRO" gets a free description; the other types leave that field as it
        // is.
        if (header.combo2 == QStringLiteral("ALTRO"))
            header.tipoInterAltro = QStringLiteral("Assistenza alla festa patronale");
        // Adds up the minutes of every volunteer, not the length of the intervention.
        int minutes = 0;
        // The people are collected before anything is stored, because the RIA row needs their
        // total and their own rows need the RIA's id.
        QList<std::pair<RiaPerson, HoursRefund>> people;
        for (const DemoService& service : ria.services) {
            if (!service.name)
                continue;
            // On RIA 1, 08:00 to 16:30 is 510 minutes, above the 360 threshold, so 40 euros; 08:00
            // to 12:15 is 255 minutes, paid as 4 hours, stored as 26,67.
            const HoursRefund refund =
                ComputeHoursRefund(QString::fromLatin1(service.start),
                                   QString::fromLatin1(service.end), HoursPattern::HoursMinutes);
            minutes += refund.minutes;
            people.push_back({RiaPerson{QString::fromUtf8(service.name), header.attivazioneData,
                                        QString::fromLatin1(service.start),
                                        header.attivazioneData, QString::fromLatin1(service.end)},
                              refund});
        }
        // The total is stored as decimal hours with a comma, not as hours and minutes: RIA 1 has
        // 510 + 255 = 765 minutes, which gives "12,75".
        const qint64 idRia = RiaTable::add(
            db, RiaInput{PeriodKey{yearText, ria.quarter}, number,
                         date.toString(QStringLiteral("dd/MM/yyyy")),
                         QString::number(minutes / 60.0, 'f', 2).replace(QChar('.'), QChar(','))});
        // The refund is stored as computed above, the hours as "08.30" and the amount rounded to
        // the cent.
        for (const auto& [person, refund] : people)
            RiaDetailsTable::add(db, NewRiaDetail{idRia, periods[ria.quarter], date, number,
                                                  header, person, refund.hoursText,
                                                  refund.storedAmount()});
    }
    for (const DemoItem& item : kItems) {
        const auto category = std::find_if(std::begin(kCategories), std::end(kCategories),
                                           [&item](const DemoCategory& c) {
                                               // qstrcmp compares the characters; == on the two
                                               // pointers would compare addresses.
                                               return qstrcmp(c.code, item.code) == 0;
                                           });
        ExpenseTable::add(
            db, ExpenseInput{yearText, QString::number(periods[item.quarter]),
                             QString::number(item.quarter), dateText(year, item.month, item.day),
                             QString::fromLatin1(category->code),
                             QString::fromUtf8(category->description),
                             QString::fromLatin1(item.amount),
                             Amount::fromCents(category->annualCents).text(),
                             QString::fromUtf8(item.documents), QStringLiteral("3")});
    }
}

void fillDemoRegister(const QString& path)
{
    auto connection = RegisterConnection::open(path);
    const QSqlDatabase db = connection->database();
    Transaction transaction(db);
    exec(db,
         QStringLiteral("UPDATE TabellaAssociazione SET RagioneSociale = ?, CFAss = ?, "
                        "IscrRUNTSnum = ?, RespCognome = ?, RespNome = ?, RespCF = ?, "
                        "RespQualifica = ?, Note = ? WHERE ID = 1"),
         {QStringLiteral("Gruppo Volontari Protezione Civile Valdisole ODV"),
          QStringLiteral("90012345678"), QStringLiteral("123456"), QStringLiteral("Rossi"),
          QStringLiteral("Maria"), QStringLiteral("RSSMRA70A41H501Z"),
          QStringLiteral("Presidente"), QStringLiteral("Registro dimostrativo")});
    for (const DemoCategory& category : kCategories)
        exec(db,
             QStringLiteral("INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, "
                            "DescrizioneCategoria, SpeseAnnue, Note) VALUES (?, ?, ?, ?)"),
             {QString::fromLatin1(category.code), QString::fromUtf8(category.description),
              category.annualCents, QString()});
    transaction.commit();
    fillDemoHistory(db, QDate::currentDate().year());
    enrolDemoVolunteers(db, QDate::currentDate().year());
}

} // namespace

bool isDemoRegister(const QString& registerPath)
{
    // Compares the file name alone, with upper and lower case distinct; the folder plays no part
    // and the file is not opened.
    return QFileInfo(registerPath).fileName() == QString::fromLatin1(kRegisterName);
}

void writeDemoFolder(const QString& folder)
{
    QDir dir(folder);
    // Creates missing parent folders too, and succeeds when the folder is already there.
    if (!dir.mkpath(QStringLiteral(".")))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.").arg(folder));
    const QString registerPath = dir.filePath(QString::fromLatin1(kRegisterName));
    // Tested before the pictures are written, so a folder that already has a demo register keeps
    // its logo and signature.
    if (QFile::exists(registerPath))
        throw Failure(
            QStringLiteral("Il file %1 esiste già: non viene sovrascritto.").arg(registerPath));
    // The pictures live in the images folder, which the backup copies with the register.
    dir.mkpath(QStringLiteral("images"));
    savePicture(drawLogo(), dir.filePath(QStringLiteral("images/Logo.jpg")));
    savePicture(drawSignature(), dir.filePath(QStringLiteral("images/firma.jpg")));
    // The register takes its name only when filled, and agg.ini comes last: a run cut off
    // anywhere leaves no half-made register and no agg.ini that points to a missing one.
    createRegister(registerPath, fillDemoRegister);
    writeConfiguration(folder, registerPath);
    // Adds the recipient lines and the town to the file that writeConfiguration has just written,
    // under the keys FormConfigurazione saves.
    Cini ini;
    ini.setFileName(configurationPath(folder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    QList<std::pair<QString, QString>> texts;
    // The count must match kRecipients; the keys run from destinatario1 to destinatario5.
    for (int line = 0; line < 5; ++line)
        texts.push_back({QStringLiteral("destinatario%1").arg(line + 1),
                         QString::fromUtf8(kRecipients[line])});
    texts.push_back({QStringLiteral("luogo"), QStringLiteral("Valdisole")});
    ini.SetTexts(texts);
}

} // namespace brevandia
