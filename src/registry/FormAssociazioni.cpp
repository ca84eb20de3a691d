/*
 * Shows the association's single record with its logo, lets the user edit it, and writes it back
 * over the same row. load() opens the connection and fills the boxes, and must run before anything
 * can be saved. Two snapshots steer the rest: recordAsLoaded_ is what the register held and goes
 * along with each save, while boxesAsSaved_ is what the boxes held and tells closeEvent whether
 * something was typed since. Failures in loading and saving are caught here and shown, and the
 * window stays open.
 */
#include "registry/FormAssociazioni.h"

#include "platform/LoadLogo.h"
#include "config/OpenRegisterConnection.h"
#include "data/tables/AssociationRecord.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "platform/WindowRegistry.h"
#include "registry/FormImpostazioni.h"
#include "platform/WindowLook.h"
#include "ui_FormAssociazioni.h"

#include <QCloseEvent>

namespace brevandia {

// The comma expression runs initGuiResources before the Ui object is made, and so before setupUi
// builds the widgets. No register is touched here: that waits for load().
FormAssociazioni::FormAssociazioni(AppContext& context, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags), context_(context),
      ui_((initGuiResources(), std::make_unique<Ui::FormAssociazioni>()))
{
    ui_->setupUi(this);
    useBoxFont({ui_->Text_ID, ui_->Text_RagioneSociale, ui_->Text_CFAss, ui_->Text_IscrRUNTSnum,
                ui_->Text_RespCognome, ui_->Text_RespNome, ui_->Text_RespCF,
                ui_->Text_RespQualifica, ui_->Text_Note});
    // The record number is kept, not typed: a Backspace on opening would empty it, and a save
    // with no number does nothing. The window opens on the name; a click still reaches it.
    ui_->Text_ID->setFocusPolicy(Qt::ClickFocus);
    ui_->Text_RagioneSociale->setFocus();
    centreOnScreen(*this);
    connect(ui_->Com_ModAss, &QToolButton::clicked, this, &FormAssociazioni::Com_ModAss_Click);
    connect(ui_->Com_Impostazioni, &QToolButton::clicked, this,
            &FormAssociazioni::Com_Impostazioni_Click);
    connect(ui_->Com_Configurazione, &QToolButton::clicked, this,
            &FormAssociazioni::Com_Configurazione_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormAssociazioni::Cmd_Exit_Click);
}

FormAssociazioni::~FormAssociazioni() = default;

// If opening fails, connection_ stays null and save() refuses with a message. If a later step
// fails, the connection remains but boxesAsSaved_ is unset, so closing asks nothing.
void FormAssociazioni::load()
{
    try {
        // The busy pointer also tells the user that a register held by another program is
        // being waited for.
        BusyCursor busy;
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        LoadAssociationRecord();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

// Reads the settings from disk again, because settings_ still holds the logo path as it was when
// load() ran.
void FormAssociazioni::reloadLogo()
{
    loadLogo(*ui_->Image1, ConnectionSettings::read(context_.programFolder)
                               .logoPath(context_.programFolder));
}

void FormAssociazioni::LoadAssociationRecord()
{
    // The logo comes first: when it is missing no box is filled.
    loadLogo(*ui_->Image1, settings_.logoPath(context_.programFolder));
    const std::optional<AssociationRecord> record = loadAssociationRecord(connection_->database());
    recordAsLoaded_ = record;
    if (!record)
        return;
    ui_->Text_ID->setText(QString::number(record->ID));
    ui_->Text_RagioneSociale->setPlainText(record->RagioneSociale);
    ui_->Text_CFAss->setText(record->CFAss);
    ui_->Text_IscrRUNTSnum->setText(record->IscrRUNTSnum);
    ui_->Text_RespCognome->setText(record->RespCognome);
    ui_->Text_RespNome->setText(record->RespNome);
    ui_->Text_RespCF->setText(record->RespCF);
    ui_->Text_RespQualifica->setText(record->RespQualifica);
    ui_->Text_Note->setPlainText(record->Note);
    // Taken from the boxes rather than from the record, so that a text the widgets hold slightly
    // differently does not count as typing.
    boxesAsSaved_ = typedRecord();
}

// The ID comes from the loaded record, not from its box, so a save cannot be aimed at another row
// by what that box shows.
AssociationRecord FormAssociazioni::typedRecord() const
{
    AssociationRecord record;
    if (recordAsLoaded_)
        record.ID = recordAsLoaded_->ID;
    record.RagioneSociale = ui_->Text_RagioneSociale->toPlainText();
    record.CFAss = ui_->Text_CFAss->text();
    record.IscrRUNTSnum = ui_->Text_IscrRUNTSnum->text();
    record.RespCognome = ui_->Text_RespCognome->text();
    record.RespNome = ui_->Text_RespNome->text();
    record.RespCF = ui_->Text_RespCF->text();
    record.RespQualifica = ui_->Text_RespQualifica->text();
    record.Note = ui_->Text_Note->toPlainText();
    return record;
}

// Used by both the save button and closeEvent, which keeps the window open on false. The messages
// for a failure are shown here, so callers add none.
bool FormAssociazioni::save()
{
    if (!connection_) {
        context_.dialogs.failure(kNotConnected);
        return false;
    }
    try {
        BusyCursor busy;
        saveAssociationRecord(connection_->database(), typedRecord(), recordAsLoaded_);
        // Read back after the write: the next save must be compared with this one's result, not
        // with the record as it was before.
        recordAsLoaded_ = loadAssociationRecord(connection_->database());
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return false;
    }
    boxesAsSaved_ = typedRecord();
    return true;
}

void FormAssociazioni::Com_ModAss_Click()
{
    // Empty when the load did not reach the record: there is nothing to save over.
    if (ui_->Text_ID->text().isEmpty())
        return;
    if (save())
        context_.dialogs.information(
            QStringLiteral("Modifica effettuata con successo e correttamente registrata."));
}

// Asks just when the boxes differ from the last load or save. Cancel keeps the window open, and so
// does Ok when the save fails; the remaining answer closes and drops the typing.
void FormAssociazioni::closeEvent(QCloseEvent* event)
{
    if (boxesAsSaved_ && !(typedRecord() == *boxesAsSaved_)) {
        const Dialogs::Answer answer = context_.dialogs.askToSave();
        if (answer == Dialogs::Answer::Cancel || (answer == Dialogs::Answer::Ok && !save())) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void FormAssociazioni::Com_Impostazioni_Click()
{
    // Created without this window as parent, and it opens its own connection in load().
    context_.windows.showOrRaise<FormImpostazioni>([this] {
        auto* window = new FormImpostazioni(context_);
        window->load();
        return window;
    });
}

void FormAssociazioni::Com_Configurazione_Click()
{
    // The settings window belongs to the program's shell, which opened this one.
    emit programSettingsRequested();
}

void FormAssociazioni::Cmd_Exit_Click()
{
    close();
}

} // namespace brevandia
