#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "data/readers/SheetTable.h"
#include "data/readers/SummaryTables.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QTableWidget;

namespace Ui {
class FormRiepiloghi;
}

namespace brevandia {

// The yearly summaries: for a year or a range of periods, the volunteers' RIAs, hours and
// reimbursements per quarter and in total, the same per type of intervention, and the
// expenses per category; printed, saved as PDF or exported for spreadsheets. Every output
// reads the register again for the range shown.
class FormRiepiloghi final : public QWidget
{
    Q_OBJECT

public:
    explicit FormRiepiloghi(AppContext& context, QWidget* parent = nullptr);
    ~FormRiepiloghi() override;

    // Opens the window's connection, fills the lists and shows the summary of `year` (when it
    // is a year); a failure is shown and the window stays open.
    void load(const QString& year);

private:
    void Combo_Anno_Confirmed();
    void Com_Mostra_Click();
    void Com_Stampa_Click();
    void Com_Pdf_Click();
    void Com_Esporta_Click();

    void showRange(const PeriodRange& range);
    void fillGrid(QTableWidget& grid, const SheetTable& table);
    void setRangeBoxes(const PeriodRange& range);
    // The range the period boxes name; Failure naming the box when one is not valid.
    PeriodRange rangeOfBoxes() const;
    // The range shown, for the outputs; Failure when none is shown yet.
    PeriodRange shownRange() const;
    QString proposedPath(const QString& extension) const;
    void guarded(const std::function<void()>& work);
    QSqlDatabase db() const;

    AppContext& context_;
    std::unique_ptr<Ui::FormRiepiloghi> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    std::optional<PeriodRange> shown_;
};

} // namespace brevandia
