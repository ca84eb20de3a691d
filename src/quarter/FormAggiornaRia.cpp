// The RIA area of the quarterly window: the RIAs of the loaded period and its contribution.
#include "quarter/FormAggiorna.h"

#include "data/values/FieldText.h"
#include "data/tables/RiaTable.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "ui_FormAggiorna.h"

namespace brevandia {

void FormAggiorna::LoadRiaList()
{
    clearRiaFields();
    ui_->MSFlexGrid1->clearRows();
    if (!loaded_) {
        // No period loaded: nothing to list, and totals of the period shown before would
        // stand for none.
        ui_->Text_Contributo->clear();
        showSentState();
        return;
    }
    BusyCursor busy;
    ui_->MSFlexGrid1->setColumnWidthsTwips({700, 1800, 1000, 600});
    for (const RiaRow& ria : RiaTable::forPeriod(db(), loaded_->year, loaded_->number))
        ui_->MSFlexGrid1->addRow(QStringList{ria.id, ria.number, ria.date, ria.hours});
    ComputeTotalContribution();
    showSentState();
}

void FormAggiorna::ComputeTotalContribution()
{
    if (!loaded_)
        return;
    ui_->Text_Contributo->setText(
        RiaTable::totalContribution(db(), loaded_->id.toLongLong()).text());
}

void FormAggiorna::clearRiaFields()
{
    riaAsLoaded_.reset();
    ui_->Text_IDria->clear();
    ui_->Text_DataRIA->clear();
    ui_->Text_NumRIA->clear();
    ui_->Text_Ore->clear();
    ui_->Com_DettagliRIA->setEnabled(false);
}

void FormAggiorna::MSFlexGrid1_Click()
{
    guarded([this] {
        const qint64 id = selectedKey(*ui_->MSFlexGrid1,
                                      QStringLiteral("Nessuna RIA selezionata nell'elenco."));
        const std::optional<RiaRow> ria = RiaTable::find(db(), id);
        if (!ria)
            throw Failure(QStringLiteral("La RIA %1 non è più nel registro.").arg(id));
        riaAsLoaded_ = ria;
        ui_->Text_IDria->setText(ria->id);
        ui_->Text_DataRIA->setText(ria->date);
        ui_->Text_NumRIA->setText(ria->number);
        ui_->Text_Ore->setText(ria->hours);
        ui_->Com_DettagliRIA->setEnabled(true);
    });
}

RiaInput FormAggiorna::riaInput(const PeriodRow& period) const
{
    return {{period.year, period.number.toInt()}, ui_->Text_NumRIA->text(),
            ui_->Text_DataRIA->text(), ui_->Text_Ore->text()};
}

void FormAggiorna::Com_AddRIA_Click()
{
    if (ui_->Text_NumRIA->text().trimmed().isEmpty()) {
        showOutcome(QStringLiteral("Scrivi prima il numero della RIA (casella \"RIA n.\")."));
        return;
    }
    // The selected RIA's own number means the user meant that RIA; any other number is a new
    // RIA, typed over the selected one's boxes.
    if (riaAsLoaded_ && ui_->Text_NumRIA->text().trimmed() == riaAsLoaded_->number.trimmed()) {
        context_.dialogs.warning(QStringLiteral(
            "RIA già inserita nel registro! Per cambiarla premi \"Modifica\"; per una RIA nuova "
            "scrivi il suo numero nella casella \"RIA n.\" (la gomma vuota i campi)."));
        return;
    }
    guarded([this] {
        const PeriodRow period = periodForNewRows();
        if (!mayChangeLoadedPeriod())
            return;
        const QString date = ui_->Text_DataRIA->text();
        const RiaInput input = riaInput(period);
        RiaTable::add(db(), input);
        LoadRiaList();
        // RIAs of one day are often typed in a row: the date stays for the next one.
        ui_->Text_DataRIA->setText(date);
        showOutcome(QStringLiteral("RIA %1 aggiunta a %2.")
                        .arg(input.number.trimmed(), periodName(period)));
    });
}

void FormAggiorna::Com_ModRIA_Click()
{
    if (!riaAsLoaded_) {
        showOutcome(kChooseRia);
        return;
    }
    guarded([this] {
        // The RIA stays in the period it was listed under, the one shown.
        const PeriodRow period = storedPeriod();
        if (!mayChangeLoadedPeriod())
            return;
        RiaTable::modify(db(), riaAsLoaded_->id.toLongLong(), riaInput(period), riaAsLoaded_);
        LoadRiaList();
    });
}

void FormAggiorna::Com_DelRIA_Click()
{
    if (!riaAsLoaded_) {
        showOutcome(kChooseRia);
        return;
    }
    const RiaRow ria = *riaAsLoaded_;
    if (!context_.dialogs.confirmDelete(QStringLiteral("Sicuro di voler eliminare questa RIA? ") +
                                        ria.number + QChar('\r') +
                                        QStringLiteral(" Premi OK per confermare - Annulla per uscire")))
        return;
    guarded([this, ria] {
        if (!mayChangeLoadedPeriod())
            return;
        // Its details window would show volunteers that are no longer there.
        if (!closeDetails())
            return;
        RiaTable::remove(db(), ria.id.toLongLong(), ria);
        LoadRiaList();
    });
}

void FormAggiorna::Com_CancellaCampi_Click()
{
    clearRiaFields();
}

} // namespace brevandia
