// The RIA area of the quarterly window: the RIAs of the loaded period and its contribution.
#include "quarter/FormAggiorna.h"

#include "data/FieldText.h"
#include "data/RiaTable.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/WindowRegistry.h"
#include "ria/FormDettagliRIA.h"
#include "ui_FormAggiorna.h"

namespace brevandia {

namespace {

const QString kChooseRia =
    QStringLiteral("Seleziona prima una RIA dall'elenco (un clic sulla riga, o le frecce).");

} // namespace

void FormAggiorna::LoadRiaList()
{
    if (ui_->Text_Index->text().isEmpty()) {
        // No stored period: nothing to list, and totals of the period chosen before would
        // stand for this one.
        ui_->MSFlexGrid1->clearRows();
        ui_->MSFlexGrid2->clearRows();
        ui_->Text_Contributo->clear();
        ui_->Text_TotaleImporto->clear();
        // A RIA loaded from another period is not one of this period's.
        ui_->Text_IDria->clear();
        ui_->Com_DettagliRIA->setEnabled(false);
        return;
    }
    BusyCursor busy;
    clearRiaFields();
    ui_->MSFlexGrid1->clearRows();
    ui_->MSFlexGrid1->setColumnWidthsTwips({700, 1800, 1000, 600});
    for (const RiaRow& ria : RiaTable::forPeriod(db(), yearText(), ui_->Text_TrimID->text()))
        ui_->MSFlexGrid1->addRow(QStringList{ria.id, ria.number, ria.date, ria.hours});
    ComputeTotalContribution();
}

void FormAggiorna::ComputeTotalContribution()
{
    if (ui_->Text_Index->text().isEmpty())
        return;
    const qint64 periodId = FieldText::key(ui_->Text_Index->text(), QStringLiteral("Index"));
    ui_->Text_Contributo->setText(RiaTable::totalContribution(db(), periodId).text());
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
        ui_->Com_DettagliRIA->setEnabled(!ui_->Text_IDria->text().isEmpty() &&
                                          !ui_->Text_Index->text().isEmpty());
    });
}

void FormAggiorna::Com_AddRIA_Click()
{
    if (ui_->Text_NumRIA->text().isEmpty()) {
        showOutcome(QStringLiteral("Scrivi prima il numero della RIA (casella \"RIA n.\")."));
        return;
    }
    if (!ui_->Text_IDria->text().isEmpty()) {
        context_.dialogs.warning(QStringLiteral("RIA già inserita nel registro!"));
        return;
    }
    guarded([this] {
        const PeriodRow period = loadedPeriod();
        const QString date = ui_->Text_DataRIA->text();
        RiaTable::add(db(), {{period.year, period.number.toInt()}, ui_->Text_NumRIA->text(),
                             date, ui_->Text_Ore->text()});
        clearRiaFields();
        LoadRiaList();
        // RIAs of one day are often typed in a row: the date stays for the next one.
        ui_->Text_DataRIA->setText(date);
    });
}

void FormAggiorna::Com_ModRIA_Click()
{
    if (ui_->Text_IDria->text().isEmpty()) {
        showOutcome(kChooseRia);
        return;
    }
    guarded([this] {
        const PeriodRow period = loadedPeriod();
        const qint64 id = FieldText::key(ui_->Text_IDria->text(), QStringLiteral("ID"));
        RiaTable::modify(db(), id,
                         {{period.year, period.number.toInt()}, ui_->Text_NumRIA->text(),
                          ui_->Text_DataRIA->text(), ui_->Text_Ore->text()},
                         shownAsLoaded(riaAsLoaded_, ui_->Text_IDria->text()));
        LoadRiaList();
    });
}

void FormAggiorna::Com_DelRIA_Click()
{
    if (ui_->Text_IDria->text().isEmpty()) {
        showOutcome(kChooseRia);
        return;
    }
    if (!context_.dialogs.confirmDelete(QStringLiteral("Sicuro di voler eliminare questa RIA? ") +
                                  ui_->Text_NumRIA->text() + QChar('\r') +
                                  QStringLiteral(" Premi OK per confermare - Annulla per uscire")))
        return;
    guarded([this] {
        RiaTable::remove(db(), FieldText::key(ui_->Text_IDria->text(), QStringLiteral("ID")),
                         shownAsLoaded(riaAsLoaded_, ui_->Text_IDria->text()));
        clearRiaFields();
        LoadRiaList();
    });
}

void FormAggiorna::Com_CancellaCampi_Click()
{
    clearRiaFields();
}

void FormAggiorna::Com_DettagliRIA_Click()
{
    if (ui_->Text_IDria->text().isEmpty()) {
        showOutcome(kChooseRia);
        return;
    }
    guarded([this] {
        // Volunteers are filed under the loaded period: without it their reimbursement
        // would count in no total.
        loadedPeriod();
        // The details window reads this window's fields as it loads and enables it on close;
        // the totals it changed are read again then.
        context_.windows.showOrRaise<FormDettagliRIA>([this] {
            auto* details = new FormDettagliRIA(context_, this);
            connect(details, &QObject::destroyed, this, [this] { guarded([this] { refreshTotals(); }); });
            setEnabled(false);
            details->load();
            return details;
        });
    });
}

} // namespace brevandia
