// The period area of the quarterly window: choosing, adding, moving, deleting and printing the
// loaded period.
#include "quarter/FormAggiorna.h"

#include "data/readers/PeriodChoices.h"
#include "data/tables/PeriodTable.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/SentPeriod.h"
#include "statement/ShowStatement.h"

#include <QLabel>
#include <QPointer>
#include "ui_FormAggiorna.h"

namespace brevandia {

namespace {

// Shown on add when no id comes back, and on modify both when another period holds the name and
// when the write itself returns false.
const QString kAlreadyInRegister = QStringLiteral("Trimestre già inserito nel registro!");
const QString kChoosePeriod = QStringLiteral(
    "Scegli prima l'anno e un periodo presente nel registro dall'elenco \"Periodo\".");

// Serves the move and delete questions and the line shown after a delete, so the counts read the
// same in each place.
QString contentsText(const PeriodContents& contents)
{
    return QStringLiteral("%1 RIA, %2 volontari e %3 voci di spesa")
        .arg(contents.rias)
        .arg(contents.volunteers)
        .arg(contents.items);
}

// Only periods numbered 1 to 4 have a ready description. A label without a number counts as 0 and,
// like number 5 or above, gives an empty text.
QString defaultDescription(const QString& label, const QString& year)
{
    const int number = PeriodTable::periodNumber(label).value_or(0);
    return number >= 1 && number <= 4 ? PeriodChoices::quarterDescription(number, year) : QString();
}

// Begins with its own line break, so callers append it straight after the last sentence of a
// question.
QString confirmLine()
{
    return QChar('\r') + QStringLiteral(" Premi OK per confermare - Annulla per uscire");
}

} // namespace

void FormAggiorna::Combo2_Click()
{
    guarded([this] { loadTypedPeriod(); });
}

// Empties both month boxes and the range text but leaves the months count alone; a caller that
// needs the count back at zero sets it itself.
void FormAggiorna::resetMonthsFrame()
{
    ui_->Combo4->setCurrentIndex(-1);
    ui_->Combo5->setCurrentIndex(-1);
    ui_->Text_NuovoPeriodo->clear();
}

// With no end month chosen yet, only the first half of the range is shown and the months count
// stays as it was.
void FormAggiorna::Combo4_Click()
{
    if (ui_->Combo5->currentText().isEmpty()) {
        ui_->Text_NuovoPeriodo->setText(QStringLiteral("Periodo selezionato:") +
                                        ui_->Combo4->currentText() + QChar('/'));
        return;
    }
    // A new start with an end already there is checked like a new end, so the months count
    // always matches the months shown.
    Combo5_Click();
}

// Checks the range chosen in the two month boxes and derives the months count, which add and
// modify later take from Text_Mesi.
void FormAggiorna::Combo5_Click()
{
    // Zero goes in before the check, so a count from an earlier range is not left standing while
    // the error dialog is open.
    ui_->Text_Mesi->setText(QStringLiteral("0"));
    const QString first = ui_->Combo4->currentText();
    const QString last = ui_->Combo5->currentText();
    const int start = PeriodChoices::monthNumber(first);
    const int end = PeriodChoices::monthNumber(last);
    // Testing the start against 1 and the end against the start covers an unknown month on either
    // side. A range cannot run over the end of a year: start 11 with end 2 is refused.
    if (start >= 1 && end >= start) {
        ui_->Text_NuovoPeriodo->setText(QStringLiteral("Periodo selezionato: ") + first +
                                        QStringLiteral(" / ") + last);
        // Both end months count: 4 to 6 gives 6 - 4 + 1 = 3, and the same month twice gives 1.
        ui_->Text_Mesi->setText(QString::number(end - start + 1));
        return;
    }
    context_.dialogs.message(QStringLiteral("Periodo errato! Imposta un periodo corretto."),
                             QStringLiteral("ATTENZIONE"), Dialogs::Icon::Critical,
                             Dialogs::Buttons::Ok);
    resetMonthsFrame();
    ui_->Text_Mesi->setText(QStringLiteral("0"));
}

// Only fills the description box, using the year typed at that moment. Nothing reaches the
// register until the period is added or modified.
void FormAggiorna::Com_OK_Click()
{
    ui_->Frame1->hide();
    const QString first = ui_->Combo4->currentText();
    const QString last = ui_->Combo5->currentText();
    // Without a whole range the description stays as it is.
    if (first.isEmpty() || last.isEmpty())
        return;
    ui_->Text_Descrizione->setPlainText(PeriodChoices::customDescription(first, last, yearText()));
}

// Leaves the description untouched; the months chosen and their count also stay as they are.
void FormAggiorna::Cmd_ExitFrame_Click()
{
    ui_->Frame1->hide();
}

void FormAggiorna::listYear(const QString& year)
{
    // The lookup keeps a year from being listed twice when several of its periods are added or
    // moved to.
    if (ui_->Combo1->findText(year) < 0)
        ui_->Combo1->addItem(year);
}

// Files a new period under the typed year and label and makes it the loaded one. Unlike modify and
// delete it does not ask about a sent statement, since the loaded period is not written to.
void FormAggiorna::Com_AddTrim_Click()
{
    if (periodLabel().trimmed().isEmpty() || yearText().trimmed().isEmpty()) {
        showOutcome(QStringLiteral("Scegli prima l'anno e il periodo da aggiungere."));
        return;
    }
    guarded([this] {
        const QString year = PeriodTable::requireYear(yearText());
        const QString label = PeriodTable::requireLabel(periodLabel());
        // The boxes take the year and label as accepted by the checks, so they show the very
        // values that are filed.
        ui_->Combo1->setEditText(year);
        ui_->Combo2->setCurrentIndex(int(PeriodChoices::labels().indexOf(label)));
        // The boxes show the loaded period's own texts: a new period starts from its defaults.
        const bool ownTexts = !loaded_;
        // With a period loaded, adding number 3 of 2026 files today's date, the ready description
        // of that quarter and 3 months, whatever the boxes show. With none loaded, the three boxes
        // are filed as typed.
        const std::optional<qint64> id = PeriodTable::add(
            db(), {year, label, ownTexts ? ui_->Text_DataAgg->text() : today(),
                   ownTexts ? ui_->Text_Descrizione->toPlainText() : defaultDescription(label, year),
                   ownTexts ? ui_->Text_Mesi->text() : QStringLiteral("3")});
        if (!id) {
            context_.dialogs.warning(kAlreadyInRegister);
            return;
        }
        listYear(year);
        // Read back from the register, because later modifies and deletes pass this row along to
        // be compared with the stored one.
        setLoaded(PeriodTable::findById(db(), *id));
        showOutcome(QStringLiteral("Periodo aggiunto al registro: %1.").arg(periodName(*loaded_)));
    });
}

// Writes the boxes into the loaded period, and moves it when the typed year or label differs from
// the stored one. Every check and question comes before the write, so leaving at any of them
// changes nothing.
void FormAggiorna::Com_ModTrim_Click()
{
    if (!loaded_) {
        showOutcome(kChoosePeriod);
        return;
    }
    guarded([this] {
        const PeriodRow stored = storedPeriod();
        if (!mayChangeLoadedPeriod())
            return;
        const QString year = PeriodTable::requireYear(yearText());
        const QString label = PeriodTable::requireLabel(periodLabel());
        const int number = *PeriodTable::periodNumber(label);
        // Finding the period itself under the typed name is the normal case of a change without a
        // move; only a different id is a clash. Checking here spares the user a move question that
        // could not be carried out.
        if (const std::optional<PeriodRow> other = PeriodTable::find(db(), year, label);
            other && other->id != stored.id) {
            context_.dialogs.warning(kAlreadyInRegister);
            return;
        }
        // A change of date, description or months alone skips the question. Going from number 1 to
        // number 2 of the same year asks, because the RIAs, volunteers and expense items go along.
        if (stored.year != year || stored.number.toInt() != number) {
            const PeriodContents moving = PeriodTable::contents(db(), stored.id.toLongLong());
            const QString question =
                QStringLiteral("Spostare il periodo %1 in %2?")
                    .arg(periodName(stored), label + QChar(' ') + year) +
                QChar('\r') +
                QStringLiteral("Con il periodo passano %1.").arg(contentsText(moving)) +
                confirmLine();
            if (context_.dialogs.message(question, QStringLiteral("ATTENZIONE"),
                                         Dialogs::Icon::Warning,
                                         Dialogs::Buttons::OkCancelDefaultCancel) !=
                Dialogs::Answer::Ok)
                return;
        }
        // The row as loaded goes with the new values, so a period changed elsewhere since then is
        // refused rather than overwritten.
        const bool done = PeriodTable::modify(
            db(), stored.id.toLongLong(),
            {year, label, ui_->Text_DataAgg->text(), ui_->Text_Descrizione->toPlainText(),
             ui_->Text_Mesi->text()},
            loaded_);
        if (!done) {
            context_.dialogs.warning(kAlreadyInRegister);
            return;
        }
        // The window stays on the period, wherever it moved: its RIAs and items moved with it.
        listYear(year);
        // The id does not change in a move, so it still finds the period under its new year and
        // label.
        setLoaded(PeriodTable::findById(db(), stored.id.toLongLong()));
        context_.dialogs.message(QStringLiteral("Modifica effettuata e registrata con successo."),
                                 QStringLiteral("AVVISO"), Dialogs::Icon::Information,
                                 Dialogs::Buttons::Ok);
    });
}

void FormAggiorna::Com_DelTrim_Click()
{
    if (!loaded_) {
        showOutcome(kChoosePeriod);
        return;
    }
    guarded([this] {
        const PeriodRow stored = storedPeriod();
        if (!mayChangeLoadedPeriod())
            return;
        const qint64 id = stored.id.toLongLong();
        // Counted before the delete, since the closing message repeats these figures when the rows
        // are gone.
        const QString going = contentsText(PeriodTable::contents(db(), id));
        const QString question =
            QStringLiteral("Sicuro di voler eliminare il periodo: ") + periodName(stored) +
            QStringLiteral("?") + QChar('\r') +
            QStringLiteral("Con il periodo vengono eliminati %1.").arg(going) + confirmLine();
        if (!context_.dialogs.confirmDelete(question, Dialogs::Icon::Critical))
            return;
        // Its RIAs go with it: a details window open on one of them has nothing left to show.
        if (!closeDetails())
            return;
        // The window is emptied only after the removal returns. If it fails, guarded shows the
        // failure and the period stays loaded.
        PeriodTable::remove(db(), id, loaded_);
        setLoaded(std::nullopt);
        clearRiaFields();
        resetExpenseFields();
        ui_->Combo1->setEditText(QString::number(context_.clock.today().year()));
        ui_->Combo2->setCurrentIndex(-1);
        ui_->Text_DataAgg->setText(today());
        ui_->Text_Descrizione->clear();
        // Has to follow clearRiaFields, which empties this date box.
        ui_->Text_DataRIA->setText(today());
        ui_->Text_DataSpesa->setText(today());
        // Named from the copy taken at the start, as loaded_ is empty by now.
        showOutcome(
            QStringLiteral("Periodo eliminato: %1, con %2.").arg(periodName(stored), going));
    });
}

void FormAggiorna::Com_Stampa_Click()
{
    // A statement is of a period on record: a label merely picked has nothing to print.
    if (!loaded_) {
        context_.dialogs.warning(QStringLiteral(
            "Nessun periodo caricato: scegli l'anno e un periodo presente nel registro prima di "
            "stampare il rendiconto."));
        return;
    }
    guarded([this] {
        const PeriodRow stored = storedPeriod();
        // The boxes may have been edited without loading anything. The loaded period is what gets
        // printed, so the user is told which one it is and may cancel.
        if (!typedIsLoaded()) {
            const QString question =
                QStringLiteral("L'anno o il periodo mostrati (%1) non sono quelli del periodo "
                               "caricato.")
                    .arg(typedPeriodName()) +
                QChar('\r') +
                QStringLiteral("Verrà stampato il rendiconto del periodo caricato: %1.")
                    .arg(periodName(stored)) +
                QChar('\r') +
                QStringLiteral(" Premi OK per stamparlo - Annulla per scegliere di nuovo il periodo");
            if (!context_.dialogs.confirm(question))
                return;
        }
        // Every figure of both pages is read from the register now, for the stored period.
        const std::optional<StatementRequest> request =
            statementRequestForPeriod(db(), stored.id.toLongLong());
        // The period can disappear after storedPeriod found it, for example while the question
        // above was waiting for an answer.
        if (!request)
            throw Failure(QStringLiteral("Il periodo caricato non è più nel registro."));
        // A sending recorded from the preview shows here at once, while the window is open.
        showStatement(context_, settings_, db(), *request,
                      [window = QPointer<FormAggiorna>(this)] {
                          // The callback may run after this window is destroyed; the QPointer is
                          // then null and nothing is done.
                          if (window)
                              window->guarded([window] { window->showSentState(); });
                      });
    });
}

// Refreshes the label and changesSinceSent_ together, because a click on the label shows whatever
// that list holds. With no period loaded, a default state is used and the list is emptied.
void FormAggiorna::showSentState()
{
    const SentState state = loaded_ ? sentState(db(), loaded_->id.toLongLong()) : SentState{};
    changesSinceSent_ = state.changed ? sinceLines(state) : QStringList();
    QLabel* label = ui_->LabelInviato;
    if (changesSinceSent_.isEmpty()) {
        // Set each time, because the label may still be in rich text from a period that had
        // changes.
        label->setTextFormat(Qt::PlainText);
        label->setText(sentStateText(state));
        label->setToolTip(QStringLiteral("Quando il rendiconto del periodo caricato è stato "
                                         "segnato come inviato al Comune"));
        return;
    }
    // "modificato dopo l'invio" opens the journal's changes since the sending; the label's
    // text is a date and fixed words only, never something typed.
    SentState unchanged = state;
    // The link tells of the change, so the state text is built from a copy with that mark taken
    // off.
    unchanged.changed = false;
    label->setTextFormat(Qt::RichText);
    label->setText(sentStateText(unchanged) +
                   QStringLiteral(" - <a href=\"modifiche\">modificato dopo l'invio</a>"));
    label->setToolTip(QStringLiteral("Clic su \"modificato dopo l'invio\" per le modifiche "
                                     "fatte dopo l'invio"));
}

QString FormAggiorna::changesSinceText() const
{
    return QStringLiteral("Modifiche del periodo dopo l'invio del rendiconto:\n%1")
        .arg(changesSinceSent_.join(QChar('\n')));
}

void FormAggiorna::LabelInviato_Click()
{
    if (!changesSinceSent_.isEmpty())
        context_.dialogs.information(changesSinceText());
}

// With no period loaded it answers true without asking, and the id is not read. Callers return at
// once on false, before writing anything.
bool FormAggiorna::mayChangeLoadedPeriod()
{
    return !loaded_ ||
           confirmWriteToSentPeriod(context_.dialogs, db(), loaded_->id.toLongLong());
}

void FormAggiorna::Cmd_Exit_Click()
{
    // Goes through closeEvent, so the window stays open when its details window refuses to close.
    close();
}

} // namespace brevandia
