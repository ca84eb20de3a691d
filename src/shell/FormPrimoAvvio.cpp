/*
 * Sets up a register in one of four ways, each started by its own button, either for an empty
 * program folder or in place of the register in use. A handler asks for any file it needs, then
 * hands the real work to setUp() as a function, so failures, the busy pointer and the closing of
 * the window are dealt with in one place. changing() picks the branch inside each handler. The
 * work makes the register ready before agg.ini is pointed at it, and only then writes the town, so
 * a failure while the register is being made leaves the setting alone.
 */
#include "shell/FormPrimoAvvio.h"

#include "shell/DemoFolder.h"
#include "shell/RegisterChange.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/tables/RiaDetailsTable.h"
#include "config/AccessReader.h"
#include "config/ProgramFolderSetup.h"
#include "data/import/AccessImport.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "statement/StatementInputs.h"
#include "ui_FormPrimoAvvio.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QStandardPaths>

namespace brevandia {


// The comma expression registers the GUI resources before the Ui object exists, so that setupUi()
// can already find them. The window deletes itself on close and must therefore be created with
// new.
FormPrimoAvvio::FormPrimoAvvio(AppContext& context, Purpose purpose, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), purpose_(purpose),
      ui_((initGuiResources(), std::make_unique<Ui::FormPrimoAvvio>()))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The form's own texts suit the first start, so only a change of register replaces the title
    // and the heading.
    if (changing()) {
        setWindowTitle(QStringLiteral("Brevandia - cambia registro"));
        ui_->Label_Benvenuto->setText(QStringLiteral("Cambia registro"));
        ui_->Label_Cartella->setText(
            QStringLiteral("Registro in uso: %1\nScegliete un altro registro. Quello in uso resta "
                           "com'è e torna disponibile con \"Apri un registro esistente\".")
                .arg(registerInUseText(context_.programFolder)));
        ui_->Text_Luogo->setPlaceholderText(
            QStringLiteral("vuoto: resta quello impostato"));
    } else {
        ui_->Label_Cartella->setText(
            QStringLiteral("In questa cartella non c'è ancora un registro (manca il file "
                           "agg.ini):\n%1\nScegliete come cominciare.")
                .arg(QDir::toNativeSeparators(context_.programFolder)));
    }
    ui_->Label_ImportaAccess->setText(QStringLiteral(
        "Per portare qui un registro del vecchio programma per Windows (file .mdb): periodi, "
        "RIA, volontari e spese vengono copiati in un registro nuovo; il file .mdb non cambia."));
    centreOnScreen(*this);
    connect(ui_->Cmd_NuovoRegistro, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_NuovoRegistro_Click);
    connect(ui_->Cmd_ApriRegistro, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_ApriRegistro_Click);
    connect(ui_->Cmd_ImportaAccess, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_ImportaAccess_Click);
    connect(ui_->Cmd_Dimostrativo, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_Dimostrativo_Click);
}

// Defined here, where Ui::FormPrimoAvvio is a complete type, because unique_ptr needs that to
// delete it.
FormPrimoAvvio::~FormPrimoAvvio() = default;

// Runs the work before returning, which is why the handlers can let their functions capture local
// variables by reference. Only a Failure is caught: it is shown, ready() is not emitted and the
// window stays open.
void FormPrimoAvvio::setUp(const std::function<void()>& work)
{
    try {
        // Being local to the try block, the busy pointer is gone before the failure message
        // appears. On success it is reset by hand, so it does not last into whatever answers
        // ready().
        std::optional<BusyCursor> busy(std::in_place);
        work();
        busy.reset();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return;
    }
    // Emitted before close() so that the receiver can open the next window first; otherwise the
    // program could be left for a moment with no window and end.
    emit ready();
    close();
}

// Called once agg.ini points at the register. On a first start an empty box is written too.
void FormPrimoAvvio::writeTypedTown()
{
    const QString town = ui_->Text_Luogo->text().trimmed();
    if (!town.isEmpty() || !changing())
        writeTown(context_.programFolder, town);
}

// Must run after writeTypedTown(): a town typed in the window is then already in agg.ini and the
// question is not asked.
void FormPrimoAvvio::proposeTownFrom(const QString& registerPath)
{
    if (!readTown(context_.programFolder).isEmpty())
        return;
    const QString usual =
        RiaDetailsTable::mostFrequentTown(RegisterConnection::open(registerPath)->database());
    // No RIA gives a town to propose, so there is nothing to confirm.
    if (usual.isEmpty())
        return;
    const std::optional<QString> town = context_.dialogs.input(
        QStringLiteral("Comune del rendiconto"),
        QStringLiteral("Il rendiconto si firma nel comune scritto qui. Quello proposto è il "
                       "luogo della maggior parte dei RIA del registro: confermatelo o "
                       "correggetelo (Annulla: lo si scrive poi in \"Impostazioni del "
                       "programma\")."),
        QPoint(), usual);
    // Annulla gives no value and a blank answer counts the same: agg.ini keeps its empty town.
    if (town && !town->trimmed().isEmpty())
        writeTown(context_.programFolder, *town);
}

QString FormPrimoAvvio::newRegisterPath() const
{
    const QDir folder(context_.programFolder);
    QString path = folder.filePath(QStringLiteral("registro.sqlite"));
    // When changing, with registro.sqlite and registro-2.sqlite already there, n stops at 3 and
    // the result is registro-3.sqlite. On a first start the loop is never entered and the plain
    // name is returned.
    for (int n = 2; changing() && QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("registro-%1.sqlite").arg(n));
    return path;
}

void FormPrimoAvvio::Cmd_NuovoRegistro_Click()
{
    if (changing()) {
        const std::optional<QString> chosen = context_.dialogs.saveFileName(
            QStringLiteral("Nuovo registro"), newRegisterPath(),
            QStringLiteral("Registri di Brevandia (*.sqlite)"));
        if (!chosen)
            return;
        // The file is created before the switch, so if createRegister() throws, agg.ini still
        // names the old register.
        setUp([this, &chosen] {
            createRegister(*chosen);
            switchToRegister(context_.programFolder, *chosen);
            writeTypedTown();
            context_.dialogs.information(
                QStringLiteral("Il nuovo registro è pronto:\n%1").arg(QDir::toNativeSeparators(*chosen)));
        });
        return;
    }
    // On a first start no file name is asked: the register goes into the program folder, and the
    // message points to the window where its data must be entered.
    setUp([this] {
        const QString path = createRegisterFolder(context_.programFolder);
        writeTypedTown();
        writeStartingLogo(context_.programFolder);
        context_.dialogs.information(
            QStringLiteral("Il nuovo registro è pronto:\n%1\nCome primo passo aprite "
                           "\"Anagrafica Associazioni e Impostazioni\" e inserite i dati "
                           "dell'associazione e le categorie di spesa.")
                .arg(QDir::toNativeSeparators(path)));
    });
}

void FormPrimoAvvio::Cmd_ApriRegistro_Click()
{
    const std::optional<QString> chosen = context_.dialogs.openFileName(
        QStringLiteral("Apri un registro esistente"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Registri di Brevandia (*.sqlite *.db);;Tutti i file (*)"));
    if (!chosen)
        return;
    // The chosen file is used where it lies; its path is what goes on to the configuration, not
    // newRegisterPath().
    setUp([this, &chosen] {
        if (changing())
            switchToRegister(context_.programFolder, *chosen);
        else
            useExistingRegister(context_.programFolder, *chosen);
        writeTypedTown();
        proposeTownFrom(*chosen);
    });
}

void FormPrimoAvvio::Cmd_ImportaAccess_Click()
{
    const std::optional<QString> chosen = context_.dialogs.openFileName(
        QStringLiteral("Importa un registro Access"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Registri Access (*.mdb);;Tutti i file (*)"));
    if (!chosen)
        return;
    setUp([this, &chosen] {
        // The target is worked out here and not asked of the user. Its folder is created first
        // because on a first start it may not exist yet.
        const QString target = newRegisterPath();
        QDir().mkpath(context_.programFolder);
        // Years of a register take a while: the user sees which table and how far.
        QProgressDialog progress(QStringLiteral("Importazione del registro Access…"),
                                 QStringLiteral("Annulla"), 0, 100, this);
        progress.setWindowTitle(QStringLiteral("Importa un registro Access"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        // Without this the dialog would reset and hide itself when the value reaches 100, which
        // can happen at the end of a table with others still to come.
        progress.setAutoReset(false);
        progress.setValue(0);
        // The file is read by a child process with time and memory limits: a damaged file
        // is refused in seconds, and Annulla stops it.
        const import::ImportReport report = importAccessInChild(
            *chosen, target, {},
            [&progress](const QString& table, qint64 done, qint64 total) {
                progress.setLabelText(
                    QStringLiteral("Tabella %1: %2 righe di %3").arg(table).arg(done).arg(total));
                // With 50 rows of 200 the bar shows 25. An empty table counts as finished, which
                // also avoids dividing by zero. The product is computed in 64 bits and only the
                // percentage is narrowed to int.
                progress.setValue(total > 0 ? int(done * 100 / total) : 100);
            },
            [&progress] { return progress.wasCanceled(); });
        // Closed by hand because it would otherwise live until the end of this function, over the
        // town question and the final message.
        progress.close();
        // Reached only if the import did not throw, so agg.ini is never pointed at a register
        // whose import failed.
        if (changing()) {
            switchToRegister(context_.programFolder, target);
        } else {
            writeConfiguration(context_.programFolder, target);
            writeStartingLogo(context_.programFolder);
        }
        writeTypedTown();
        proposeTownFrom(target);
        // Both values go in through a single arg() call, so a percent sign in the path or the
        // report is not taken for a placeholder.
        context_.dialogs.information(QStringLiteral("Registro importato in %1.\n\n%2")
                                         .arg(QDir::toNativeSeparators(target), report.text()));
    });
}

// The town box plays no part here: neither branch calls writeTypedTown().
void FormPrimoAvvio::Cmd_Dimostrativo_Click()
{
    setUp([this] {
        if (changing())
            switchToDemo(context_.programFolder);
        else
            writeDemoFolder(context_.programFolder);
    });
}

} // namespace brevandia
