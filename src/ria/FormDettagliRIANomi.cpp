// The details window's volunteer box: the names on record proposed as the user types, and one
// spelling per person.
#include "ria/FormDettagliRIA.h"

#include "data/readers/SummaryTables.h"
#include "data/readers/VolunteerNames.h"
#include "ui_FormDettagliRIA.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QMouseEvent>
#include <QStringListModel>

namespace brevandia {

// The first call builds the model, the completer and the connections; later calls only read the
// names again and refill the same model, so no second handler is attached to the box.
void FormDettagliRIA::setUpNameCompletion()
{
    volunteerNames_ = VolunteerNames::all(database());
    if (!nameModel_) {
        nameModel_ = new QStringListModel(this);
        auto* completer = new QCompleter(nameModel_, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // A first name typed finds "Rossi Mario" as well as the surname does.
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        ui_->Text_CognomeNome->setCompleter(completer);
        // Qt runs the filter installed last first, so eventFilter sees a press on the open list
        // before the completer does and can hand it to passClickThroughNameList.
        completer->popup()->installEventFilter(this);
        connect(ui_->Text_CognomeNome, &QLineEdit::editingFinished, this, [this] {
            const QString typed = ui_->Text_CognomeNome->text();
            const QString onRecord = nameAsOnRecord(typed);
            // Text that is already spelled as on record is left alone, so the box is not rewritten
            // for nothing.
            if (onRecord != typed)
                ui_->Text_CognomeNome->setText(onRecord);
        });
    }
    nameModel_->setStringList(volunteerNames_);
}

// Adds a name to the list in memory without reading the database again. Names are compared by
// volunteerKey, so another spelling with the same key is not added.
void FormDettagliRIA::rememberName(const QString& name)
{
    const QString key = volunteerKey(name);
    if (!nameModel_ || key.isEmpty())
        return;
    for (const QString& known : std::as_const(volunteerNames_))
        if (volunteerKey(known) == key)
            return;
    volunteerNames_ << name.simplified();
    // The model keeps its own copy of the list, so it must be given the longer one.
    nameModel_->setStringList(volunteerNames_);
}

QString FormDettagliRIA::nameAsOnRecord(const QString& typed) const
{
    // An emptied box keeps the stored name on a modify: it stays empty here.
    if (typed.simplified().isEmpty())
        return typed;
    return VolunteerNames::spelledAsOnRecord(volunteerNames_, typed);
}

// Without this, a press outside the open list would just close it and the button would need a
// second click. Returning true consumes the press.
bool FormDettagliRIA::passClickThroughNameList(QEvent* event)
{
    const QCompleter* completer = ui_->Text_CognomeNome->completer();
    if (event->type() != QEvent::MouseButtonPress || !completer || !completer->popup()->isVisible())
        return false;
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (completer->popup()->rect().contains(completer->popup()->mapFromGlobal(global)))
        return false;
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() &&
            button->rect().contains(button->mapFromGlobal(global))) {
            // The list is hidden first because click() runs the button's handlers before it
            // returns.
            completer->popup()->hide();
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace brevandia
