// The quarterly window's search of RIAs across every period, and its way to the summaries.
#include "quarter/FormAggiorna.h"

#include "data/readers/PeriodChoices.h"
#include "data/readers/RiaSearch.h"
#include "platform/ReadOnlyGrid.h"
#include "platform/WindowRegistry.h"
#include "quarter/FormStorico.h"
#include "summary/FormRiepiloghi.h"
#include "ui_FormAggiorna.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace brevandia {

namespace {

enum Role { kRiaId = Qt::UserRole, kYear, kPeriodNumber };

QString foundText(const FoundRia& ria)
{
    const QStringList labels = PeriodChoices::labels();
    const QString period = ria.periodNumber >= 1 && ria.periodNumber <= labels.size()
                               ? labels[ria.periodNumber - 1]
                               : QStringLiteral("periodo %1").arg(ria.periodNumber);
    QStringList parts{QStringLiteral("RIA %1 del %2").arg(ria.number, ria.date),
                      period + QChar(' ') + ria.year};
    for (const QString& part : {ria.type, ria.place, ria.volunteers})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" - "));
}

} // namespace

void FormAggiorna::Text_Cerca_Confirmed()
{
    guarded([this] {
        ui_->Lista_Cerca->clear();
        const QString typed = ui_->Text_Cerca->text().simplified();
        if (typed.isEmpty()) {
            hideSearchList();
            return;
        }
        const QList<FoundRia> found = RiaSearch::find(db(), typed);
        if (found.isEmpty()) {
            hideSearchList();
            showOutcome(QStringLiteral("Nessuna RIA trovata per \"%1\".").arg(typed));
            return;
        }
        for (const FoundRia& ria : found) {
            // The list is as wide as the window; a line longer still (many volunteers) wraps.
            auto* item = new QListWidgetItem(foundText(ria), ui_->Lista_Cerca);
            item->setData(kRiaId, ria.id);
            item->setData(kYear, ria.year);
            item->setData(kPeriodNumber, ria.periodNumber);
        }
        ui_->Lista_Cerca->setCurrentRow(0);
        ui_->Lista_Cerca->show();
        ui_->Lista_Cerca->raise();
        showOutcome(found.size() >= RiaSearch::kMostFound
                        ? QStringLiteral("Le prime %1 RIA trovate: scrivi di più per restringere "
                                         "la ricerca.")
                              .arg(found.size())
                        : QStringLiteral("RIA trovate: %1. Freccia giù e Invio, o un clic, per "
                                         "aprire il periodo di una RIA.")
                              .arg(found.size()));
    });
}

void FormAggiorna::Lista_Cerca_Picked(QListWidgetItem* item)
{
    if (!item)
        return;
    const qint64 riaId = item->data(kRiaId).toLongLong();
    const QString year = item->data(kYear).toString();
    const int number = item->data(kPeriodNumber).toInt();
    hideSearchList();
    if (number < 1 || number > int(PeriodChoices::labels().size())) {
        showOutcome(QStringLiteral("La RIA scelta non è archiviata in un periodo valido."));
        return;
    }
    // As if the year were typed and the period picked from the list.
    ui_->Combo1->setEditText(year);
    ui_->Combo2->setCurrentIndex(number - 1);
    guarded([this] { loadTypedPeriod(); });
    ui_->Frame1->hide(); // the months' box is for new periods, not for opening one
    for (int row = 0; row < ui_->MSFlexGrid1->rowCount(); ++row) {
        if (ui_->MSFlexGrid1->cell(row, 0) == QString::number(riaId)) {
            ui_->MSFlexGrid1->selectRow(row);
            MSFlexGrid1_Click();
            ui_->MSFlexGrid1->setFocus();
            break;
        }
    }
    if (!loaded_)
        showOutcome(QStringLiteral("Il periodo %1 %2 della RIA scelta non è nel registro.")
                        .arg(ui_->Combo2->currentText(), year));
    else
        showOutcome(QStringLiteral("Aperto il periodo %1 %2.").arg(ui_->Combo2->currentText(), year));
}

void FormAggiorna::hideSearchList()
{
    ui_->Lista_Cerca->hide();
}

bool FormAggiorna::eventFilter(QObject* watched, QEvent* event)
{
    // Children still send events while the window is being taken down, after its form is gone.
    // The list belongs to the search: it goes when the focus leaves both for another box of the
    // window, so that it never stands over the areas being worked on.
    if (ui_ && event->type() == QEvent::FocusOut && ui_->Lista_Cerca->isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* next = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            next != ui_->Text_Cerca && next != ui_->Lista_Cerca)
            hideSearchList();
    }
    if (ui_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ui_->Text_Cerca && key == Qt::Key_Down && ui_->Lista_Cerca->isVisible()) {
            ui_->Lista_Cerca->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape && ui_->Lista_Cerca->isVisible()) {
            hideSearchList();
            ui_->Text_Cerca->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormAggiorna::Com_Riepiloghi_Click()
{
    const QString year = loaded_ ? loaded_->year : yearText().trimmed();
    context_.windows.showOrRaise<FormRiepiloghi>([this, year] {
        auto* summaries = new FormRiepiloghi(context_);
        summaries->show();
        summaries->load(year);
        return summaries;
    });
}

void FormAggiorna::Com_Storico_Click()
{
    // The window follows what this one holds now: the period loaded, the RIA selected.
    FormStorico* history = context_.windows.showOrRaise<FormStorico>([this] {
        auto* window = new FormStorico(context_);
        window->show();
        return window;
    });
    history->load(loaded_, riaAsLoaded_);
}

} // namespace brevandia
