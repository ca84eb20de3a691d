// The expense area of the quarterly window: the items of the loaded period and their total.
#include "quarter/FormAggiorna.h"

#include "data/readers/CategoryList.h"
#include "data/values/DateText.h"
#include "data/tables/ExpenseTable.h"
#include "data/values/FieldText.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "ui_FormAggiorna.h"

namespace brevandia {

namespace {

const QString kAnnualField = QStringLiteral("Spesa annuale €");
const QString kChooseCategory =
    QStringLiteral("Scegli prima la categoria della spesa (casella \"Descrizione\").");
const QString kChooseItem = QStringLiteral(
    "Seleziona prima una voce di spesa dall'elenco (un clic sulla riga, o le frecce).");

} // namespace

void FormAggiorna::LoadExpenseList()
{
    resetExpenseFields();
    ui_->Text_CodiceCategoria->clear();
    ui_->MSFlexGrid2->clearRows();
    if (!loaded_) {
        ui_->Text_TotaleImporto->clear();
        return;
    }
    BusyCursor busy;
    // The amount column fits 1.234.567,89; a longer category's description is cut with "…"
    // and read whole in the cell's tooltip (the window stays narrow enough to sit beside the
    // menu on a 1366-pixel screen).
    ui_->MSFlexGrid2->setColumnWidthsTwips({400, 1000, 3850, 1350});
    const ExpenseList list = ExpenseTable::forPeriod(db(), loaded_->year, loaded_->number);
    for (const ExpenseRow& item : list.rows)
        ui_->MSFlexGrid2->addRow(QStringList{item.id, item.date, item.description, item.amount});
    ui_->Text_TotaleImporto->setText(list.total.text());
    showSentState();
}

void FormAggiorna::resetExpenseFields()
{
    itemAsLoaded_.reset();
    ui_->Text_IDspesa->clear();
    ui_->Text_DataSpesa->clear();
    ui_->Combo3->setEditText(QString());
    ui_->Text_PezzeGiustSpese->clear();
    ui_->Text_ImpSpesa->setText(QStringLiteral("0"));
    ui_->Text_SpeseAnnue->setText(QStringLiteral("0"));
}

void FormAggiorna::Combo3_Click()
{
    guarded([this] {
        if (const std::optional<Category> category =
                CategoryList::find(db(), ui_->Combo3->currentText())) {
            ui_->Text_SpeseAnnue->setText(category->SpeseAnnue.text());
            ui_->Text_CodiceCategoria->setText(category->CodiceCategoria);
        }
        const Amount annual = FieldText::amount(ui_->Text_SpeseAnnue->text(), kAnnualField);
        // With no period chosen yet there are no months to spread the expense over.
        if (annual.cents() == 0 || ui_->Text_Mesi->text().isEmpty())
            return;
        const int months =
            FieldText::wholeNumber(ui_->Text_Mesi->text(), QStringLiteral("Mesi")).toInt();
        ui_->Text_ImpSpesa->setText(CategoryList::proposedAmount(annual, months).text());
    });
}

void FormAggiorna::MSFlexGrid2_Click()
{
    guarded([this] {
        const qint64 id = selectedKey(
            *ui_->MSFlexGrid2, QStringLiteral("Nessuna voce di spesa selezionata nell'elenco."));
        const std::optional<ExpenseRow> item = ExpenseTable::find(db(), id);
        if (!item)
            throw Failure(QStringLiteral("La voce di spesa %1 non è più nel registro.").arg(id));
        itemAsLoaded_ = item;
        ui_->Text_IDspesa->setText(item->id);
        ui_->Text_DataSpesa->setText(item->date);
        ui_->Text_CodiceCategoria->setText(item->code);
        ui_->Combo3->setEditText(item->description);
        ui_->Text_ImpSpesa->setText(item->amount);
        ui_->Text_SpeseAnnue->setText(item->annual);
        ui_->Text_PezzeGiustSpese->setPlainText(item->documents);
    });
}

ExpenseInput FormAggiorna::expenseInput()
{
    const PeriodRow period = itemAsLoaded_ ? storedPeriod() : periodForNewRows();
    const QString typed = ui_->Combo3->currentText();
    // An item keeps the category it was filed under while its description stands; another
    // description names the category the item moves to.
    Category category;
    if (itemAsLoaded_ && typed == itemAsLoaded_->description) {
        category.CodiceCategoria = itemAsLoaded_->code;
        category.DescrizioneCategoria = itemAsLoaded_->description;
        category.SpeseAnnue = FieldText::amount(itemAsLoaded_->annual, kAnnualField);
    } else if (const std::optional<Category> named = CategoryList::find(db(), typed)) {
        category = *named;
    } else {
        throw Failure(QStringLiteral("Il campo \"Descrizione\" non contiene una categoria di "
                                     "spesa: \"%1\". Scegliere una categoria dall'elenco (le "
                                     "categorie si impostano da Anagrafica Associazioni e "
                                     "Impostazioni).")
                          .arg(typed));
    }
    ui_->Combo3->setEditText(category.DescrizioneCategoria);
    ui_->Text_CodiceCategoria->setText(category.CodiceCategoria);
    ui_->Text_SpeseAnnue->setText(category.SpeseAnnue.text());
    return {period.year,
            period.id,
            period.number,
            ui_->Text_DataSpesa->text(),
            category.CodiceCategoria,
            category.DescrizioneCategoria,
            ui_->Text_ImpSpesa->text(),
            category.SpeseAnnue.text(),
            ui_->Text_PezzeGiustSpese->toPlainText(),
            ui_->Text_Mesi->text()};
}

void FormAggiorna::Com_AddSpesa_Click()
{
    // With no stored period the user is told how to add it (expenseInput), not left guessing.
    if (ui_->Combo3->currentText().isEmpty()) {
        showOutcome(kChooseCategory);
        return;
    }
    if (itemAsLoaded_) {
        context_.dialogs.warning(QStringLiteral("Voce di spesa già inserita nel registro!"));
        return;
    }
    guarded([this] {
        if (!mayChangeLoadedPeriod())
            return;
        const QString date = ui_->Text_DataSpesa->text();
        ExpenseTable::add(db(), expenseInput());
        LoadExpenseList();
        // Items of one day are often typed in a row: the date stays for the next one.
        ui_->Text_DataSpesa->setText(date);
    });
}

void FormAggiorna::Com_ModSpesa_Click()
{
    if (!itemAsLoaded_) {
        showOutcome(kChooseItem);
        return;
    }
    if (ui_->Combo3->currentText().isEmpty()) {
        showOutcome(kChooseCategory);
        return;
    }
    guarded([this] {
        if (!mayChangeLoadedPeriod())
            return;
        ExpenseTable::modify(db(), itemAsLoaded_->id.toLongLong(), expenseInput(), itemAsLoaded_);
        LoadExpenseList();
    });
}

void FormAggiorna::Com_DelSpesa_Click()
{
    if (!itemAsLoaded_) {
        showOutcome(kChooseItem);
        return;
    }
    const ExpenseRow item = *itemAsLoaded_;
    // The question names the item the delete acts on, as it was loaded.
    if (!context_.dialogs.confirmDelete(
            QStringLiteral("Sicuro di voler eliminare questa voce di spesa? ") +
            QStringLiteral("%1 del %2, euro %3").arg(item.description, item.date, item.amount) +
            QChar('\r') + QStringLiteral(" Premi OK per confermare - Annulla per uscire")))
        return;
    guarded([this, item] {
        if (!mayChangeLoadedPeriod())
            return;
        ExpenseTable::remove(db(), item.id.toLongLong(), item);
        LoadExpenseList();
    });
}

void FormAggiorna::Com_CancellaCampiSpese_Click()
{
    resetExpenseFields();
    ui_->Text_DataSpesa->setText(today());
}

} // namespace brevandia
