#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/ExpenseTable.h"
#include "data/PeriodTable.h"
#include "data/RiaTable.h"
#include "data/RegisterConnection.h"

#include <QWidget>

class QListWidgetItem;
#include <functional>
#include <memory>

namespace Ui {
class FormAggiorna;
}

namespace brevandia {

class ReadOnlyGrid;

// The quarterly update window: one reporting period at a time, with its RIAs and its expense
// items. Its state lives in its controls; the RIA details window and the statement read them.
class FormAggiorna final : public QWidget
{
    Q_OBJECT

public:
    explicit FormAggiorna(AppContext& context, QWidget* parent = nullptr);
    ~FormAggiorna() override;

    // Opens the window's connection, fills the year and category lists and sets today's
    // dates; a failure is shown and the window stays open.
    void load();

    // Refill the lists of the loaded period (the RIA list also recomputes the contribution).
    void LoadRiaList();
    void LoadExpenseList();

private:
    // Period area.
    void LoadYearAndCategoryLists();
    void LoadPeriodRecord();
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

    // RIA area.
    void ComputeTotalContribution();
    void MSFlexGrid1_Click();
    void Com_AddRIA_Click();
    void Com_ModRIA_Click();
    void Com_DelRIA_Click();
    void Com_CancellaCampi_Click();
    void Com_DettagliRIA_Click();
    void clearRiaFields();

    // Search of RIAs across periods, and the summaries.
    void Text_Cerca_Confirmed();
    void Lista_Cerca_Picked(QListWidgetItem* item);
    void Com_Riepiloghi_Click();
    void hideSearchList();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Expense area.
    void Combo3_Click();
    void MSFlexGrid2_Click();
    void Com_AddSpesa_Click();
    void Com_ModSpesa_Click();
    void Com_DelSpesa_Click();
    void Com_CancellaCampiSpese_Click();
    void resetExpenseFields();
    // What add and modify write for an item: the loaded period and the category that the
    // description names. Failure when either is missing.
    ExpenseInput expenseInput();

    // Runs a handler's work; a failure is shown and the window stays as the work left it.
    void guarded(const std::function<void()>& work);
    QSqlDatabase db() const;
    // The identifier in column 0 of the grid's selected row.
    static qint64 selectedKey(const ReadOnlyGrid& grid, const QString& nothingSelected);
    // The stored period of Text_Index; nothing when no period is loaded, Failure when it is no
    // longer in the register.
    std::optional<PeriodRow> storedPeriod() const;
    // Whether the year and label shown are those of the period.
    bool showsPeriod(const PeriodRow& period) const;
    QString shownPeriodName() const;
    // The stored period that writes go to; Failure saying what to do when no period is loaded
    // or the year or label shown were changed since it was.
    PeriodRow loadedPeriod() const;
    // The contribution and expense totals of the loaded period, read from the register; empty
    // when no period is loaded.
    void refreshTotals();
    // A short line at the bottom of the window: what a click did, or what it needs first.
    void showOutcome(const QString& text);
    QString yearText() const;
    QString periodLabel() const;
    QString today() const;

    AppContext& context_;
    std::unique_ptr<Ui::FormAggiorna> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The rows as the window last loaded them: a modify or delete is refused when another
    // computer changed them since.
    std::optional<PeriodRow> periodAsLoaded_;
    std::optional<RiaRow> riaAsLoaded_;
    std::optional<ExpenseRow> itemAsLoaded_;
};

// The row as loaded when it is the one whose identifier the window shows.
template <class Row>
std::optional<Row> shownAsLoaded(const std::optional<Row>& loaded, const QString& shownId)
{
    return loaded && loaded->id == shownId ? loaded : std::nullopt;
}

} // namespace brevandia
