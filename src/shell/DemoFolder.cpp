#include "shell/DemoFolder.h"

#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "config/ProgramFolderSetup.h"
#include "data/RegisterConnection.h"
#include "data/RegisterFile.h"
#include "data/Sql.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace brevandia {

namespace {

const char* const kRegisterName = "registro-demo.sqlite";

// The sample municipality's address, the statement's five recipient lines.
const char* const kRecipients[] = {"Comune di Valdisole", "Ufficio Protezione Civile",
                                   "Piazza Municipio, 1", "00100 Valdisole (VS)",
                                   "protocollo@pec.valdisole.it"};

struct DemoCategory
{
    const char* code;
    const char* description;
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

void savePicture(const QImage& picture, const QString& path)
{
    if (!picture.save(path, "JPG", 90))
        throw Failure(QStringLiteral("Impossibile scrivere l'immagine %1.").arg(path));
}

QImage drawLogo()
{
    QImage logo(240, 240, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 70, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 200, 200));
    painter.setBrush(QColor(250, 200, 0));
    painter.drawPolygon(QPolygonF({QPointF(120, 45), QPointF(195, 175), QPointF(45, 175)}));
    painter.setPen(QColor(0, 70, 160));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(45, 95, 150, 80), Qt::AlignCenter, QStringLiteral("PC"));
    return logo;
}

QImage drawSignature()
{
    QImage signature(480, 160, QImage::Format_RGB32);
    signature.fill(Qt::white);
    QPainter painter(&signature);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 30, 120), 4));
    QPainterPath stroke(QPointF(30, 110));
    stroke.cubicTo(80, 20, 120, 150, 170, 80);
    stroke.cubicTo(210, 30, 240, 140, 290, 90);
    stroke.cubicTo(330, 50, 380, 120, 450, 70);
    painter.drawPath(stroke);
    return signature;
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
}

} // namespace

void writeDemoFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.").arg(folder));
    const QString registerPath = dir.filePath(QString::fromLatin1(kRegisterName));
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
    Cini ini;
    ini.setFileName(configurationPath(folder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    for (int line = 0; line < 5; ++line)
        if (!ini.SetText(QStringLiteral("destinatario%1").arg(line + 1),
                         QString::fromUtf8(kRecipients[line])))
            throw Failure(QStringLiteral("Impossibile scrivere %1.").arg(ini.FileName()));
}

} // namespace brevandia
