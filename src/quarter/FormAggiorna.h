#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/tables/ExpenseTable.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaTable.h"
#include "data/engine/RegisterConnection.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QListWidgetItem;

namespace Ui {
class FormAggiorna;
}

namespace brevandia {

class FormDettagliRIA;
class ReadOnlyGrid;

// The quarterly update window: one reporting period at a time, with its RIAs and its expense
// items. The period it shows is a value it holds, set only by loading a period (a pick from
// the list, Enter in the year or period box, an add) and cleared by its delete or by a load
// that finds nothing. Lists, totals, writes, the details window and the statement take the
// period from that value; the year and period boxes are only what the user types.
class FormAggiorna final : public QWidget
{
    Q_OBJECT

public:
    explicit FormAggiorna(AppContext& context, QWidget* parent = nullptr);
    ~FormAggiorna() override;

    // Opens the window's connection, fills the year and category lists and sets today's
    // dates; a failure is shown and the window stays open.
    void load();

    // The period the window shows; nothing when none is loaded.
    const std::optional<PeriodRow>& loadedPeriodRow() const { return loaded_; }

    // Refill the lists of the loaded period (the RIA list also recomputes the contribution).
    void LoadRiaList();
    void LoadExpenseList();

protected:
    // The details window of one of its RIAs closes first; if it refuses, this one stays.
    void closeEvent(QCloseEvent* event) override;

private:
    // Period area (FormAggiornaPeriodo.cpp).
    void LoadYearAndCategoryLists();
    void Combo2_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Com_OK_Click();
    void Cmd_ExitFrame_Click();
    void Com_AddTrim_Click();
    void Com_ModTrim_Click();
    void Com_DelTrim_Click();
    void Com_Stampa_Click();
    void Cmd_Exit_Click();
    void resetMonthsFrame();
    // A year added or moved to becomes one of the year box's entries.
    void listYear(const QString& year);

    // Loading (FormAggiorna.cpp): the typed year and label become the loaded period, or none
    // when the register has no such period; then the lists and the boxes follow it.
    void loadTypedPeriod();
    void setLoaded(const std::optional<PeriodRow>& period);
    void showLoadedPeriod();
    // Says at once when the typed year or label is not the loaded period.
    void noteTypedPeriod();
    bool typedIsLoaded() const;

    // RIA area (FormAggiornaRia.cpp).
    void ComputeTotalContribution();
    void MSFlexGrid1_Click();
    void Com_AddRIA_Click();
    void Com_ModRIA_Click();
    void Com_DelRIA_Click();
    void Com_CancellaCampi_Click();
    void clearRiaFields();
    RiaInput riaInput(const PeriodRow& period) const;

    // The details window of the selected RIA (FormAggiornaDettagli.cpp).
    void Com_DettagliRIA_Click();
    // Closes the open details window; false when it stays open.
    bool closeDetails();

    // Search of RIAs across periods, and the summaries (FormAggiornaCerca.cpp).
    void Text_Cerca_Confirmed();
    void Lista_Cerca_Picked(QListWidgetItem* item);
    void Com_Riepiloghi_Click();
    // The history of the loaded period or the selected RIA.
    void Com_Storico_Click();
    void hideSearchList();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Expense area (FormAggiornaSpese.cpp).
    void Combo3_Click();
    void MSFlexGrid2_Click();
    void Com_AddSpesa_Click();
    void Com_ModSpesa_Click();
    void Com_DelSpesa_Click();
    void Com_CancellaCampiSpese_Click();
    void resetExpenseFields();
    // What add and modify write for an item: the loaded period and the category the user
    // picked. Failure when either is missing.
    ExpenseInput expenseInput();

    // Runs a handler's work; a failure is shown and the window stays as the work left it.
    void guarded(const std::function<void()>& work);
    QSqlDatabase db() const;
    // The identifier in column 0 of the grid's selected row.
    static qint64 selectedKey(const ReadOnlyGrid& grid, const QString& nothingSelected);
    // The loaded period as the register holds it now; Failure saying what to do when none is
    // loaded or it is no longer in the register.
    PeriodRow storedPeriod() const;
    // As storedPeriod, for a write that files a new row under it: refused too when the year or
    // label typed name another period, so that nothing lands where the user did not look.
    PeriodRow periodForNewRows() const;
    QString typedPeriodName() const;
    // The contribution and expense totals of the loaded period, read from the register; empty
    // when no period is loaded.
    void refreshTotals();
    // "Inviato il ..." for the loaded period, and whether its figures changed since.
    void showSentState();
    QString changesSinceText() const;
    void LabelInviato_Click();
    // Asked first by every write into the loaded period: false when its statement was sent
    // and the user does not go on.
    bool mayChangeLoadedPeriod();
    // A short line at the bottom of the window: what a click did, or what it needs first.
    void showOutcome(const QString& text);
    QString yearText() const;
    QString periodLabel() const;
    QString today() const;

    AppContext& context_;
    std::unique_ptr<Ui::FormAggiorna> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The period shown, as loaded: its key files every write, and a modify or delete is
    // refused when another computer changed it since.
    std::optional<PeriodRow> loaded_;
    QStringList changesSinceSent_; // the journal's lines since the loaded period was sent
    // The RIA and item selected, as loaded from the register.
    std::optional<RiaRow> riaAsLoaded_;
    std::optional<ExpenseRow> itemAsLoaded_;
    QPointer<FormDettagliRIA> details_;
};

// What a RIA button says when no RIA is selected.
inline const QString kChooseRia =
    QStringLiteral("Seleziona prima una RIA dall'elenco (un clic sulla riga, o le frecce).");

// "1 Trimestre 2026", as messages name a period.
QString periodName(const PeriodRow& period);

} // namespace brevandia
