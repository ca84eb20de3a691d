/*
 * Shows logged changes in a read-only grid, chosen by one of three options: the selected RIA, the
 * loaded period or a range of days. load keeps the period and the RIA, checks the most specific
 * option that has a value, opens the connection and runs the first query. Com_Mostra_Click serves
 * each later request as well: it reads the days, picks the query and hands the lines to showLines.
 * Both do their fallible work inside guarded, and a Failure from typedDay comes before the grid is
 * touched, so the old lines stay.
 */
#include "quarter/FormStorico.h"

#include "config/OpenRegisterConnection.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Failure.h"
#include "platform/GuardedWork.h"
#include "ui_FormStorico.h"

#include <QHeaderView>
#include <QTableWidget>

namespace brevandia {

namespace {

// Serves both as the limit of each query and as the mark by which showLines tells that older
// changes may exist, so the two must stay one value.
constexpr int kShownLines = ChangeHistory::kDefaultLimit;

// The item has no owner until setItem hands it to the grid, which then deletes it. The tooltip
// repeats the text for a cell too small to show it.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    return item;
}

} // namespace

FormStorico::FormStorico(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), ui_(std::make_unique<Ui::FormStorico>())
{
    ui_->setupUi(this);
    centreOnScreen(*this);
    // Closing destroys the window, so it must be created with new, and no plain pointer to it may
    // be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    QTableWidget& grid = *ui_->Lista_Storico;
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.verticalHeader()->hide();
    // The last column, the text of the change, takes the width left over; that is why only columns
    // 0 to 2 get one below.
    grid.horizontalHeader()->setStretchLastSection(true);
    grid.setWordWrap(true);
    grid.setColumnWidth(0, 116);
    grid.setColumnWidth(1, 120);
    grid.setColumnWidth(2, 96);

    connect(ui_->Com_Mostra, &QPushButton::clicked, this, &FormStorico::Com_Mostra_Click);
    // Enter in a day box shows those days, as a person expects of a filled box.
    for (QLineEdit* day : {ui_->Text_Dal, ui_->Text_Al})
        connect(day, &QLineEdit::returnPressed, this, [this] {
            ui_->Opt_Giorni->setChecked(true);
            Com_Mostra_Click();
        });
    // textEdited fires for the user's typing but not for setText, so filling a box from code would
    // leave the checked option alone.
    for (QLineEdit* day : {ui_->Text_Dal, ui_->Text_Al})
        connect(day, &QLineEdit::textEdited, this, [this] { ui_->Opt_Giorni->setChecked(true); });
    connect(ui_->Cmd_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// Defined here, where Ui::FormStorico is complete: the unique_ptr cannot delete a type that the
// header only declares.
FormStorico::~FormStorico() = default;

void FormStorico::load(const std::optional<PeriodRow>& period, const std::optional<RiaRow>& ria)
{
    // Copies are kept, so later clicks on Com_Mostra ask for the same period and RIA until load is
    // called again.
    period_ = period;
    ria_ = ria;
    ui_->Opt_Periodo->setEnabled(period_.has_value());
    ui_->Opt_Periodo->setText(period_ ? QStringLiteral("Periodo caricato: %1 %2")
                                            .arg(period_->label, period_->year)
                                      : QStringLiteral("Periodo caricato: nessuno"));
    ui_->Opt_RIA->setEnabled(ria_.has_value());
    ui_->Opt_RIA->setText(ria_ ? QStringLiteral("RIA selezionata: %1 del %2")
                                     .arg(ria_->number, ria_->date)
                               : QStringLiteral("RIA selezionata: nessuna"));
    (ria_ ? ui_->Opt_RIA : period_ ? ui_->Opt_Periodo : ui_->Opt_Giorni)->setChecked(true);
    guarded([&] {
        if (!connection_)
            connection_ = OpenRegisterConnection(context_.programFolder, settings_);
    });
    // When the opening failed, the query that needs the connection is skipped. connection_ is then
    // still null, so another load tries again.
    if (connection_)
        Com_Mostra_Click();
}

void FormStorico::Com_Mostra_Click()
{
    guarded([&] {
        // The days are read before the register, so that a wrong one is said first.
        std::optional<QDate> from, to;
        // While another option is checked the boxes are not read, so a wrong date left in them
        // does not block the query.
        if (ui_->Opt_Giorni->isChecked()) {
            from = typedDay(ui_->Text_Dal->text(), QStringLiteral("Dal giorno"));
            to = typedDay(ui_->Text_Al->text(), QStringLiteral("Al giorno"));
            // Equal days pass and give a range of one day. With one box empty there is nothing to
            // compare, and that end stays unset.
            if (from && to && *from > *to)
                throw Failure(QStringLiteral("Il giorno \"Dal giorno\" (%1) viene dopo \"Al "
                                             "giorno\" (%2): scambiarli o correggerne uno.")
                                  .arg(ui_->Text_Dal->text().trimmed(),
                                       ui_->Text_Al->text().trimmed()));
        }
        const BusyCursor busy;
        // An option counts only together with its value; otherwise the last branch runs, with
        // whatever days were read.
        if (ui_->Opt_RIA->isChecked() && ria_)
            showLines(ChangeHistory::forRia(db(), ria_->id.toLongLong(), kShownLines));
        else if (ui_->Opt_Periodo->isChecked() && period_)
            showLines(ChangeHistory::forPeriod(db(), period_->year, period_->number.toInt(),
                                               kShownLines));
        else
            showLines(ChangeHistory::between(db(), from, to, kShownLines));
    });
}

void FormStorico::showLines(const QList<ChangeLine>& lines)
{
    QTableWidget& grid = *ui_->Lista_Storico;
    grid.clearContents();
    grid.setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const ChangeLine& line = lines.at(row);
        grid.setItem(row, 0, cell(line.when.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        grid.setItem(row, 1, cell(line.computer));
        grid.setItem(row, 2, cell(line.user));
        grid.setItem(row, 3, cell(line.text));
    }
    // Must follow the filling: the heights come from the wrapped text at the current column
    // widths.
    grid.resizeRowsToContents();
    if (lines.isEmpty())
        ui_->Label_Esito->setText(QStringLiteral("Nessuna modifica registrata."));
    else if (lines.size() >= kShownLines)
        ui_->Label_Esito->setText(QStringLiteral("Le %1 modifiche più recenti: per le altre "
                                                 "scegliere meno giorni.")
                                      .arg(lines.size()));
    else
        ui_->Label_Esito->setText(lines.size() == 1
                                      ? QStringLiteral("1 modifica.")
                                      : QStringLiteral("%1 modifiche, dalla più recente.")
                                            .arg(lines.size()));
}

std::optional<QDate> FormStorico::typedDay(const QString& text, const QString& boxName) const
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Day comes first: 5/3/2027 is 5 March. A day that does not exist, such as 31/2/2027, gives an
    // invalid date and is refused below.
    const QDate day = QDate::fromString(typed, QStringLiteral("d/M/yyyy"));
    if (!day.isValid())
        throw Failure(QStringLiteral("La data \"%1\" non è valida: \"%2\". Scriverla come "
                                     "GG/MM/AAAA, per esempio 12/04/2027, o lasciare vuota la "
                                     "casella.")
                          .arg(boxName, typed));
    return day;
}

void FormStorico::guarded(const std::function<void()>& work)
{
    runGuarded(context_.dialogs, work);
}

QSqlDatabase FormStorico::db() const
{
    return requireOpen(connection_);
}

} // namespace brevandia
