/*
 * Builds the two statement pages as bands of positioned controls, with the variable fields still
 * holding their design text. Small helpers make the single controls, and the two page functions
 * place them by coordinates. Code that fills a page finds a field by its section name and control
 * name, so these names are a contract with it. The last two functions turn the same control names
 * into Italian wording for messages about a field.
 */
#include "statement/StatementLayouts.h"

#include <QHash>

namespace brevandia {

using namespace report;

namespace {

// Every label of the statement is Arial 9.75 pt; the report's default font is 8.25 pt.
constexpr double kLabelPoints = 9.75;
// One-letter forms keep each control of the page tables below on a short line.
constexpr TextAlignment L = TextAlignment::Left;
constexpr TextAlignment C = TextAlignment::Centre;
constexpr TextAlignment R = TextAlignment::Right;
// The values are separate bits, so Bold | Border gives 3 and sets both. Combining them yields a
// plain integer, which is why the helpers take the style as unsigned.
enum Style : unsigned { Plain = 0, Bold = 1, Border = 2 };

// Common builder behind text and field: a fixed text is a label with an empty name, a field is one
// with a name to look it up by. The caption is read as UTF-8 because the printed texts hold curly
// quotes and accented capitals; control names are plain ASCII.
ReportControl label(const char* name, int left, int top, int width, int height,
                    const char* caption, TextAlignment alignment, unsigned style)
{
    ReportControl control;
    control.kind = ControlKind::Label;
    control.name = QString::fromLatin1(name);
    control.box = QRect(left, top, width, height);
    control.caption = QString::fromUtf8(caption);
    control.fontPoints = kLabelPoints;
    control.bold = (style & Bold) != 0;
    control.border = (style & Border) != 0;
    control.alignment = alignment;
    return control;
}

// A fixed text.
ReportControl text(int left, int top, int width, int height, const char* caption,
                   TextAlignment alignment, unsigned style = Plain)
{
    return label("", left, top, width, height, caption, alignment, style);
}

// A variable field, filled by the statement's assembly.
ReportControl field(const char* name, int left, int top, int width, int height,
                    TextAlignment alignment, unsigned style = Plain, const char* design = "")
{
    return label(name, left, top, width, height, design, alignment, style);
}

// A bare rectangle without a name or caption. The texts that appear inside it are separate
// controls placed over the same area, so moving a frame means moving them too.
ReportControl frame(int left, int top, int width, int height)
{
    ReportControl control;
    control.kind = ControlKind::Rectangle;
    control.box = QRect(left, top, width, height);
    return control;
}

// Reserves a named area with no picture in it; the picture is set later through the name.
ReportControl image(const char* name, int left, int top, int width, int height)
{
    ReportControl control;
    control.kind = ControlKind::Image;
    control.name = QString::fromLatin1(name);
    control.box = QRect(left, top, width, height);
    return control;
}

// A category row of page 2: a bordered description, and its amount cell in the right column.
void categoryRow(QList<ReportControl>& controls, int left, int top, const char* description,
                 const char* cell, int cellLeft, int cellTop)
{
    // The positions are passed for each row because they differ slightly: most descriptions start
    // at 390, two at 405. A description at 390 ends at 390 + 7395 = 7785, which leaves 60 before a
    // cell at 7845. The "0" is what prints when no amount is set for the cell.
    controls << text(left, top, 7395, 300, description, L, Border)
             << field(cell, cellLeft, cellTop, 1575, 300, R, Bold | Border, "0");
}

// A category row whose description takes two lines, framed together.
void twoLineCategoryRow(QList<ReportControl>& controls, QRect frameBox, int firstTop,
                        const char* first, int secondTop, const char* second, const char* cell,
                        int cellLeft, int cellTop)
{
    // The two texts carry no border of their own, so that the frame encloses them as one cell.
    // They are 6810 wide, narrower than the 7395 of the frame, and share its left edge.
    controls << frame(frameBox.left(), frameBox.top(), frameBox.width(), frameBox.height())
             << text(frameBox.left(), firstTop, 6810, 300, first, L)
             << text(frameBox.left(), secondTop, 6810, 300, second, L)
             << field(cell, cellLeft, cellTop, 1575, 300, R, Bold | Border, "0");
}

// Gives both pages the same margins and default font and leaves the sections to the caller. The
// margins are in Qt's order of left, top, right, bottom, so 1140 applies to the sides and 1440 to
// top and bottom. Labels made here set their own size and do not use the 8.25 default.
ReportLayout statementPage(const char* name, const char* caption, int width)
{
    ReportLayout layout;
    layout.name = QString::fromLatin1(name);
    layout.caption = QString::fromLatin1(caption);
    layout.width = width;
    layout.margins = QMargins(1140, 1440, 1140, 1440);
    layout.fontFamily = QStringLiteral("Arial");
    layout.fontPoints = 8.25;
    return layout;
}

// The controls come by value and are moved on, so a caller can write them in place or hand over a
// list it has built. Left out, they make an empty band.
ReportSection section(const char* name, Band band, int height, QList<ReportControl> controls = {})
{
    return ReportSection{QString::fromLatin1(name), band, height, std::move(controls)};
}

} // namespace

// The declaration itself sits in the page header band, because the detail band has no height and
// no controls. Code that fills the page must therefore address "Section2" for the body and
// "Section4" for the top part.
ReportLayout statementPage1Layout()
{
    ReportLayout page = statementPage("StampaPag1Trimestre", "Stampa Pag1 Trimestre", 9495);
    page.sections << section("Section4", Band::ReportHeader, 3885, {
        text(7845, 0, 1650, 300, "Allegato 2", C, Border),
        frame(15, 45, 3435, 1110),
        text(60, 75, 1755, 300, "Ragione Sociale", L),
        field("Label_RagioneSociale", 60, 375, 3300, 720, L),
        text(5280, 540, 840, 300, "Spett.le", R),
        // The addressee's lines: municipality, office, street, postcode and city, PEC. Each
        // runs to the page's right edge, so that an ordinary address (about 45 letters) needs
        // one line or two in the same font; placeRecipients stacks them as filled.
        field("Label_Destinatario1", 6240, 540, 3255, 270, L),
        field("Label_Destinatario2", 6240, 840, 3255, 300, L),
        field("Label_Destinatario3", 6240, 1155, 3255, 300, L),
        field("Label_Destinatario4", 6240, 1455, 3255, 300, L),
        field("Label_Destinatario5", 6240, 1755, 3255, 300, L),
        frame(75, 2790, 9390, 975),
        text(75, 2835, 9375, 300, "CONVENZIONE PER L’INTEGRAZIONE NEL SISTEMA COMUNALE DI "
             "PROTEZIONE CIVILE SECONDO", C),
        text(75, 3135, 9360, 300, "LE PREVISIONI DI CUI ALL’ART. 32 DEL D. LGS. 2 GENNAIO "
             "2018, N. 1 “CODICE DELLA PROTEZIONE", C),
        text(495, 3450, 8925, 300, "CIVILE”. Rendicontazione delle attività svolte, delle "
             "spese e dei costi sostenuti e richiesta di rimborso.", L),
    });
    // The two "X" marks are fixed texts and not fields, so both statements print as ticked
    // whatever the figures are. The lowest control starts at 6330 and is 300 high, ending at 6630
    // within the band's 6795; a line added below must fit in the rest or the height must grow.
    page.sections << section("Section2", Band::PageHeader, 6795, {
        text(90, 105, 1650, 300, "Il sottoscritto:", L, Bold),
        text(135, 585, 1695, 300, "Nome e Cognome", L),
        field("Label_Nominativo", 1875, 585, 4035, 300, L, Border),
        text(6000, 585, 1455, 300, "Codice fiscale", L),
        field("Label_CodFiscale", 7485, 585, 1950, 300, C, Border),
        text(120, 1065, 1695, 300, "In qualità di", L),
        field("Label_Qualifica", 1845, 1065, 7605, 300, L, Border),
        text(75, 1725, 2655, 300, "Dell’Ente del terzo settore:", L, Bold),
        text(120, 2160, 1695, 300, "Ragione sociale", L),
        field("Label_RagioneSociale2", 1860, 2160, 7575, 300, L, Border),
        text(105, 2610, 1695, 300, "Codice fiscale", L),
        field("Label_CFassociazione", 1830, 2640, 3330, 300, C, Border),
        text(5430, 2610, 2445, 300, "iscritto al RUNTS al rep. N.", L),
        field("Label_RUNTS", 7920, 2610, 1500, 300, C, Border),
        text(195, 3285, 9255, 360, "Consapevole delle sanzioni previste dagli artt. 75 "
             "(Decadenza dai benefici) e 76 (Norme penali) del DPR", L),
        text(180, 3540, 1455, 300, "445/2000.", L),
        text(4440, 3990, 1590, 300, "DICHIARA:", L, Bold),
        text(195, 4665, 225, 225, "X", C, Bold | Border),
        text(480, 4650, 8895, 300, "Che le spese ed i costi effettivamente sostenuti "
             "dall’ETS per lo svolgimento dell’attività oggetto", L),
        text(495, 4890, 2700, 300, "della convenzione per il mese di", L),
        field("Label_Periodo", 3240, 4965, 3645, 300, C, Border),
        text(7020, 4965, 720, 300, "anno", L),
        field("Label_Anno", 7770, 4980, 1620, 300, C, Border),
        text(495, 5220, 2700, 300, "ammontano ad euro", L),
        field("Label_CostiSostenuti", 3225, 5310, 5910, 300, L, Border),
        text(9165, 5295, 255, 300, ";", L),
        text(180, 6015, 210, 240, "X", C, Bold | Border),
        text(465, 6015, 8895, 300, "Che la somma rimborsabile in relazione ai massimali "
             "ammessi dall’art. 12 della convenzione", L),
        text(480, 6255, 2700, 300, "ammonta ad euro", L),
        field("Label_QuotaRimborsabile", 3195, 6330, 5955, 300, L, Border),
        text(9165, 6330, 210, 300, ";", L),
    });
    page.sections << section("Section1", Band::Detail, 0);
    // The fingerprint field is empty until the page is filled. The page number is a fixed text, so
    // a change in the number of pages has to be made by hand in both footers.
    page.sections << section("Section3", Band::PageFooter, 390, {
        field("Label_Impronta", 0, 60, 4500, 300, L),
        text(8325, 60, 1155, 300, "Pag. 1 di 2", L, Bold),
    });
    page.sections << section("Section5", Band::ReportFooter, 30);
    return page;
}

// Uses the same section names as page 1, so one set of names serves to fill both. Some control
// names, such as Label_Anno and Label_RagioneSociale, also occur on both pages and have to be
// filled on each.
ReportLayout statementPage2Layout()
{
    ReportLayout page = statementPage("StampaPag2Trimestre", "Stampa Pag2 Trimestre", 9465);
    page.sections << section("Section4", Band::ReportHeader, 1335, {
        text(7875, 0, 1455, 300, "Allegato 2", C, Border),
        frame(45, 75, 3420, 1095),
        text(90, 75, 1755, 300, "Ragione Sociale", L, Bold),
        field("Label_RagioneSociale", 90, 375, 3300, 720, L),
    });

    // The body is built as a separate list because the row helpers append to it; it becomes a
    // section only once complete.
    QList<ReportControl> body{
        text(390, 15, 6885, 300, "Che i costi effettivamente sostenuti per lo svolgimento "
             "delle attività nel mese di", L),
        field("Label_AttivitaMese", 7320, 0, 2100, 330, C, Bold | Border),
        text(390, 330, 600, 300, "anno", L),
        field("Label_Anno", 1020, 345, 1005, 300, C, Bold | Border),
        text(2130, 330, 7320, 300, "sono riferite alle categorie ammesse dall’art. 12 della "
             "convenzione ed ammontano a:", L),
        text(390, 840, 7395, 300, "Categoria di spesa", L, Bold | Border),
        text(7830, 840, 1590, 300, "Importo", C, Bold | Border),
    };
    // The frame runs from 1185 to 1185 + 600 = 1785, and the two lines of 300 at 1185 and 1485
    // fill it exactly.
    twoLineCategoryRow(body, QRect(390, 1185, 7395, 600),
                       1185, "A.2) Locazione, ammortamento e manutenzione immobili, spese",
                       1485, "condominiali e pulizie", "Label_A2", 7830, 1200);
    categoryRow(body, 405, 1920, "A.3) Personale amministrativo", "Label_A3", 7845, 1920);
    categoryRow(body, 390, 2340, "A.4) Locazione, leasing, ammortamento e manutenzione delle "
                "attrezzature", "Label_A4", 7845, 2355);
    categoryRow(body, 390, 2760, "A.5) Acquisto di materiale ed attrezzature", "Label_A5",
                7845, 2760);
    categoryRow(body, 390, 3180, "A.6) Illuminazione, forza motrice, riscaldamento e "
                "condizionamento", "Label_A6", 7845, 3195);
    categoryRow(body, 390, 3600, "A.7) Posta, telefono e collegamenti telematici", "Label_A7",
                7845, 3615);
    categoryRow(body, 390, 4035, "A.8) Assicurazioni e fideiussioni", "Label_A8", 7845, 4035);
    categoryRow(body, 390, 4440, "B.1) Personale interno- Retribuzioni ed oneri", "Label_B1",
                7845, 4440);
    // Here the frame ends at 4830 + 630 = 5460. The lines start at 4860 and 5160, so the second
    // also ends at 5460 and the spare 30 lies above the first.
    twoLineCategoryRow(body, QRect(390, 4830, 7395, 630),
                       4860, "B.2) Personale esterno - Prestazioni professionali e fasce "
                       "relative ai", 5160, "compensi", "Label_B2", 7845, 4845);
    // This cell is called Label40, outside the pattern of the other rows. The row table must give
    // exactly this name as the cell of B.3, or its amount does not reach the page.
    categoryRow(body, 390, 5550, "B.3) Spese di viaggio, vitto e alloggio del personale "
                "interno ed esterno", "Label40", 7845, 5550);
    categoryRow(body, 390, 5970, "D) SPESE PER INFORMAZIONE, PUBBLICITÀ, DIFFUSIONE DEI "
                "RISULTATI", "Label_D", 7845, 5970);
    categoryRow(body, 405, 6420, "F) I.V.A. ED ALTRE IMPOSTE E TASSE", "Label_F", 7845, 6420);
    // Label_LuogoData is the one field whose design text is words rather than "0" or nothing; it
    // prints as it stands when no town is set. The signature image, 6420 to 9105 across and 9450
    // to 9975 down, lies inside its frame, which spans 6345 to 9165 and 9420 to 10020.
    body << text(7215, 6840, 660, 300, "Totale", L, Bold)
         << field("Label_TotRimborso", 7860, 6870, 1575, 300, R, Bold | Border, "0")
         << text(4395, 7260, 1590, 300, "CHIEDE:", L, Bold)
         << text(135, 7560, 270, 300, "X", C, Bold | Border)
         << text(435, 7545, 8145, 300, "quindi il rimborso delle spese ammissibili secondo le "
                 "previsioni dell’art. 12 della convenzione.", L)
         << text(4380, 8025, 1590, 300, "ALLEGA:", L, Bold)
         << text(0, 8310, 9465, 300, "le “Schede RILEVAMENTO INTERVENTO ATTIVITÀ PROTEZIONE "
                 "CIVILE - Mod. RIA PC” riferite alle attività", L)
         << text(0, 8610, 9465, 300, "oggetto di richiesta di rimborso.", L)
         << text(7305, 9135, 1290, 300, "Firma", L, Bold)
         << field("Label_LuogoData", 165, 9360, 1290, 300, L, Plain, "Luogo, data")
         << field("Label_Data", 1485, 9375, 1590, 300, C, Bold | Border)
         << frame(6345, 9420, 2820, 600)
         << image("Image1", 6420, 9450, 2685, 525);
    // The list is moved into the section, so body must not be used after this.
    page.sections << section("Section2", Band::PageHeader, 10095, std::move(body));
    page.sections << section("Section1", Band::Detail, 0);
    // The controls start at 15 and are 300 high, which takes up the 315 of the band exactly.
    page.sections << section("Section3", Band::PageFooter, 315, {
        field("Label_Impronta", 0, 15, 4500, 300, L),
        text(8220, 15, 1155, 300, "Pag. 2 di 2", L, Bold),
    });
    page.sections << section("Section5", Band::ReportFooter, 15);
    return page;
}

// The table is built once, on the first call. A field that gets a new control name in the layouts
// needs the same change here, otherwise messages show the bare control name.
QString statementFieldDescription(const QString& controlName)
{
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("Label_RagioneSociale"), QStringLiteral("Ragione sociale (riquadro in alto)")},
        {QStringLiteral("Label_RagioneSociale2"), QStringLiteral("Ragione sociale")},
        {QStringLiteral("Label_Nominativo"), QStringLiteral("Nome e cognome del responsabile")},
        {QStringLiteral("Label_CodFiscale"), QStringLiteral("Codice fiscale del responsabile")},
        {QStringLiteral("Label_Qualifica"), QStringLiteral("Qualifica del responsabile")},
        {QStringLiteral("Label_CFassociazione"), QStringLiteral("Codice fiscale dell'associazione")},
        {QStringLiteral("Label_RUNTS"), QStringLiteral("Numero di iscrizione al RUNTS")},
        {QStringLiteral("Label_Periodo"), QStringLiteral("Periodo (mese di)")},
        {QStringLiteral("Label_AttivitaMese"), QStringLiteral("Periodo (mese di)")},
        {QStringLiteral("Label_Anno"), QStringLiteral("Anno")},
        {QStringLiteral("Label_CostiSostenuti"), QStringLiteral("Costi sostenuti")},
        {QStringLiteral("Label_QuotaRimborsabile"), QStringLiteral("Somma rimborsabile")},
        {QStringLiteral("Label_TotRimborso"), QStringLiteral("Totale")},
        {QStringLiteral("Label_Data"), QStringLiteral("Data")},
        {QStringLiteral("Label_LuogoData"), QStringLiteral("Luogo prima della data")},
        {QStringLiteral("Label_Impronta"), QStringLiteral("Impronta delle cifre")},
    };
    // The addressee's lines are numbered, so they share one wording: "Label_Destinatario3" gives
    // "Destinatario, riga 3". Only the last character is taken, which holds for line numbers of
    // one digit.
    if (controlName.startsWith(QStringLiteral("Label_Destinatario")))
        return QStringLiteral("Destinatario, riga %1").arg(controlName.right(1));
    // A name without an entry is its own description: "Label_A2" comes back as "Label_A2".
    return descriptions.value(controlName, controlName);
}

// Sorts the fields into three groups by the window where they are typed: addressee and town,
// association data, and the rest. The answers are phrases without a full stop, so that a message
// can go on after them.
QString statementFieldWhere(const QString& controlName)
{
    if (controlName.startsWith(QStringLiteral("Label_Destinatario")) ||
        controlName == QLatin1String("Label_LuogoData"))
        return QStringLiteral("nella finestra \"Impostazioni del programma\" (dal menu, "
                              "\"Anagrafica Associazioni e Impostazioni\", poi il pulsante "
                              "\"Programma\")");
    // Fields of page 1 and page 2 that are filled from the association record. A new field taken
    // from that record must be added here, or the user is sent to the period's window instead.
    static const QStringList fromTheAssociation{
        QStringLiteral("Label_RagioneSociale"), QStringLiteral("Label_RagioneSociale2"),
        QStringLiteral("Label_Nominativo"),     QStringLiteral("Label_CodFiscale"),
        QStringLiteral("Label_Qualifica"),      QStringLiteral("Label_CFassociazione"),
        QStringLiteral("Label_RUNTS")};
    // The period's window is the answer for whatever the two groups do not claim, such as
    // Label_Anno or an amount cell, and also for an unknown name.
    if (!fromTheAssociation.contains(controlName))
        return QStringLiteral("nella finestra \"Aggiorna\", nel periodo stampato");
    return QStringLiteral("nella finestra \"Associazioni\" (dal menu, \"Anagrafica "
                          "Associazioni e Impostazioni\")");
}

} // namespace brevandia
