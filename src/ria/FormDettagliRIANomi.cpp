// The details window's volunteer box: the names on record proposed as the user types, and one
// spelling per person.
#include "ria/FormDettagliRIA.h"

#include "data/readers/NameLinks.h"
#include "data/readers/SummaryTables.h"
#include "data/readers/VolunteerNames.h"
#include "platform/Failure.h"
#include "ui_FormDettagliRIA.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QMouseEvent>
#include <QSet>
#include <QStandardItemModel>

#include <functional>

namespace brevandia {

namespace {

// The name a proposal puts in the box, and the person of the register it stands for.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kPersonRole = Qt::UserRole + 2;

QStandardItem* proposal(const QString& shown, const QString& name,
                        const std::optional<qint64>& person = std::nullopt)
{
    auto* item = new QStandardItem(shown);
    item->setData(name, kNameRole);
    if (person)
        item->setData(*person, kPersonRole);
    item->setEditable(false);
    return item;
}

// A completer that lets the window fill its list for the text typed before it filters it.
class AskingCompleter final : public QCompleter
{
public:
    using QCompleter::QCompleter;
    std::function<void(const QString&)> beforeFiltering;

    QStringList splitPath(const QString& path) const override
    {
        if (beforeFiltering)
            beforeFiltering(path);
        return QCompleter::splitPath(path);
    }
};

} // namespace

void FormDettagliRIA::setUpNameCompletion()
{
    const QSqlDatabase db = database();
    // An association that keeps no register of volunteers is offered the names its rows
    // spell; one that keeps it, the people enrolled whose name holds what was typed, asked of
    // the register as the user types. A name typed in another case or with other blanks
    // becomes the register's spelling, else the rows'.
    keepsRegister_ = VolunteerRegister::any(db);
    const QStringList spelled = VolunteerNames::all(db);
    volunteerNames_.clear();
    if (!nameModel_) {
        nameModel_ = new QStandardItemModel(this);
        auto* completer = new AskingCompleter(nameModel_, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // A first name typed finds "Rossi Mario" as well as the surname does.
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setCompletionRole(kNameRole);
        completer->beforeFiltering = [this](const QString& typed) { offerPeopleFor(typed); };
        ui_->Text_CognomeNome->setCompleter(completer);
        completer->popup()->installEventFilter(this);
        connect(ui_->Text_CognomeNome, &QLineEdit::editingFinished, this, [this] {
            const QString typed = ui_->Text_CognomeNome->text();
            // A register that cannot be read now leaves the name as typed: the row's own
            // write reads it again and tells what went wrong.
            try {
                const QString onRecord = nameAsOnRecord(typed);
                if (onRecord != typed)
                    ui_->Text_CognomeNome->setText(onRecord);
            } catch (const Failure&) {
            }
        });
        // A person picked from the list is the one meant, also among people sharing a name;
        // typing another name forgets the pick.
        connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
                [this](const QModelIndex& index) {
                    const QVariant person = index.data(kPersonRole);
                    pickedPerson_ = person.isValid() ? std::optional(person.toLongLong())
                                                     : std::nullopt;
                });
        connect(ui_->Text_CognomeNome, &QLineEdit::textEdited, this, [this] {
            pickedPerson_.reset();
        });
    }
    nameModel_->clear();
    offeredFor_.reset();
    QSet<QString> named;
    for (const QString& name : spelled) {
        if (named.contains(volunteerKey(name)))
            continue;
        named.insert(volunteerKey(name));
        volunteerNames_ << name;
        if (!keepsRegister_)
            nameModel_->appendRow(proposal(name, name));
    }
}

void FormDettagliRIA::offerPeopleFor(const QString& typed)
{
    if (!keepsRegister_ || !nameModel_ || offeredFor_ == typed)
        return;
    offeredFor_ = typed;
    QList<Volunteer> people;
    // Asked inside the completer: a register that cannot be read now offers no one, and is
    // asked again at the next letter; the row's own write tells what went wrong.
    try {
        if (!typed.simplified().isEmpty())
            people = VolunteerRegister::nameContaining(database(), typed);
    } catch (const Failure&) {
        offeredFor_.reset();
    }
    // The people who share a name all hold what was typed, or none does: the hint that tells
    // them apart is the one the whole register would give.
    const QHash<qint64, QString> labels = NameLinks::personLabels(people);
    nameModel_->clear();
    for (const Volunteer& volunteer : people)
        nameModel_->appendRow(proposal(labels.value(volunteer.person),
                                       volunteer.displayName().simplified(), volunteer.person));
}

void FormDettagliRIA::rememberName(const QString& name)
{
    const QString key = volunteerKey(name);
    if (!nameModel_ || key.isEmpty())
        return;
    for (const QString& known : std::as_const(volunteerNames_))
        if (volunteerKey(known) == key)
            return;
    volunteerNames_ << name.simplified();
    // With a register of volunteers, the list offers the people enrolled only.
    if (!keepsRegister_)
        nameModel_->appendRow(proposal(name.simplified(), name.simplified()));
}

QString FormDettagliRIA::nameAsOnRecord(const QString& typed) const
{
    // An emptied box keeps the stored name on a modify: it stays empty here.
    if (typed.simplified().isEmpty())
        return typed;
    // The register's spelling first: the first person, by surname and name, of that name.
    if (keepsRegister_) {
        const QString key = volunteerKey(typed);
        for (const Volunteer& volunteer : VolunteerRegister::matchingName(database(), typed))
            if (volunteerKey(volunteer.displayName()) == key)
                return volunteer.displayName().simplified();
    }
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
