#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "data/readers/ChangeHistory.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaTable.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FormStorico;
}

namespace brevandia {

// "Storico modifiche": the register's changes, newest first, in words: those of the period the
// quarterly window has loaded, of the RIA selected there, or of a range of days. The period and
// the RIA are values the window is given when it opens from the quarterly window; the days are
// what the user types.
class FormStorico final : public QWidget
{
    Q_OBJECT

public:
    explicit FormStorico(AppContext& context, QWidget* parent = nullptr);
    ~FormStorico() override;

    // Opens the window's connection (once) and shows the changes of the RIA when one is given,
    // else of the period, else the latest of all (the day boxes start empty). A failure is shown and the window stays open.
    void load(const std::optional<PeriodRow>& period, const std::optional<RiaRow>& ria);

private:
    void Com_Mostra_Click();
    void showLines(const QList<ChangeLine>& lines);
    // The day typed in `box`, nothing when it is empty; Failure naming the box otherwise.
    std::optional<QDate> typedDay(const QString& text, const QString& boxName) const;
    void guarded(const std::function<void()>& work);
    QSqlDatabase db() const;

    AppContext& context_;
    std::unique_ptr<Ui::FormStorico> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    std::optional<PeriodRow> period_;
    std::optional<RiaRow> ria_;
};

} // namespace brevandia
