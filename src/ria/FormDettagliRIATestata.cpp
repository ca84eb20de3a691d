// The details window's header: how the RIA was activated and travelled, shown from and read into
// its boxes; the team's departure and return proposed as each volunteer's times.
#include "ria/FormDettagliRIA.h"

#include "data/values/NumberText.h"
#include "platform/Dialogs.h"
#include "ria/RefundRule.h"
#include "ui_FormDettagliRIA.h"

#include <QFocusEvent>

namespace brevandia {

namespace {

// A missing reading shows as an empty box rather than 0, and readHeader turns the empty box back
// into no value.
QString numberOrEmpty(const std::optional<double>& value)
{
    return value ? NumberText::show(*value) : QString();
}

QString notANumber(const QString& field, const QString& text)
{
    // Both texts go into a single arg call, so a "%1" or "%2" typed by the user is not itself
    // replaced.
    return QStringLiteral("Il valore di \"%1\" non è un numero: \"%2\".\nCorreggere il valore "
                          "(per esempio 12345 oppure 12345,5) e riprovare.")
        .arg(field, text);
}

} // namespace

std::optional<QString> FormDettagliRIA::unlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void FormDettagliRIA::showHeader(const RiaHeader& header)
{
    // On a combo that is not editable, setCurrentText selects a matching entry and changes nothing
    // when there is none.
    ui_->Combo1->setCurrentText(header.combo1);
    ui_->Combo2->setCurrentText(header.combo2);
    ui_->Text_AttivazioneData->setText(header.attivazioneData);
    ui_->Text_AttivazioneOra->setText(header.attivazioneOra);
    ui_->Text_PartenzaDallaSede->setText(header.partenzaDallaSede);
    ui_->Text_PartenzaOra->setText(header.partenzaOra);
    ui_->Text_RientroInSede->setText(header.rientroInSede);
    ui_->Text_RientroOra->setText(header.rientroOra);
    ui_->Text_LuogoInterventoComune->setText(header.luogoInterventoComune);
    ui_->Text_Localita->setText(header.localita);
    ui_->Text_TipoInterAltro->setPlainText(header.tipoInterAltro);
    ui_->Text_TargaAutomezzo->setText(header.targaAutomezzo.value_or(QString()));
    ui_->Text_KmPartenza->setText(numberOrEmpty(header.kmPartenza));
    ui_->Text_KmRientro->setText(numberOrEmpty(header.kmRientro));
    ui_->Text_KmTotali->setText(numberOrEmpty(header.kmTotali));
}

// Gives no header as soon as one number cannot be read, after a warning that names its box.
// kmTotali receives the text of the total, computed or as typed; the box itself is not changed
// here, and a bad odometer reading returns before kmTotali is set.
std::optional<RiaHeader> FormDettagliRIA::readHeader(QString& kmTotali) const
{
    // The values are matched to the fields of RiaHeader by position, so their order must follow
    // the struct. The last three are the two readings and the total, filled in below.
    RiaHeader header{ui_->Combo1->currentText(),
                     ui_->Combo2->currentText(),
                     ui_->Text_AttivazioneData->text(),
                     ui_->Text_AttivazioneOra->text(),
                     ui_->Text_PartenzaDallaSede->text(),
                     ui_->Text_PartenzaOra->text(),
                     ui_->Text_RientroInSede->text(),
                     ui_->Text_RientroOra->text(),
                     ui_->Text_LuogoInterventoComune->text(),
                     ui_->Text_Localita->text(),
                     ui_->Text_TipoInterAltro->toPlainText(),
                     unlessEmpty(ui_->Text_TargaAutomezzo->text()),
                     {},
                     {},
                     {}};

    // An empty odometer box leaves the column without value; any other text must be a number.
    const struct
    {
        QLineEdit* box;
        const char* field;
        // A reference into header, so the loop below stores each reading directly in its field.
        std::optional<double>& into;
    } odometers[] = {{ui_->Text_KmPartenza, "Km Partenza", header.kmPartenza},
                     {ui_->Text_KmRientro, "Km Rientro", header.kmRientro}};
    for (const auto& odometer : odometers) {
        const QString text = odometer.box->text();
        if (text.trimmed().isEmpty())
            continue;
        odometer.into = NumberText::parse(text);
        if (!odometer.into) {
            context_.dialogs.warning(notANumber(QString::fromLatin1(odometer.field), text));
            return std::nullopt;
        }
    }

    kmTotali = ui_->Text_KmTotali->text();
    // Two readings overrule whatever the total box holds: 100 and 112,5 give "12,5". The result
    // can be dereferenced because both texts have just been parsed by NumberText::parse, which
    // ComputeKmTotal uses too.
    if (header.kmPartenza && header.kmRientro)
        kmTotali = *ComputeKmTotal(ui_->Text_KmPartenza->text(), ui_->Text_KmRientro->text());
    // A total typed without both readings must also be a number; a blank one leaves the column
    // without value.
    if (!kmTotali.trimmed().isEmpty()) {
        header.kmTotali = NumberText::parse(kmTotali);
        if (!header.kmTotali) {
            context_.dialogs.warning(notANumber(QStringLiteral("Km totali"), kmTotali));
            return std::nullopt;
        }
    }
    return header;
}

// Handles the click through the name list first, then the focus changes of the team's boxes. Focus
// events are only observed here: they still go on to the base class and to their box.
bool FormDettagliRIA::eventFilter(QObject* watched, QEvent* event)
{
    if (passClickThroughNameList(event))
        return true;
    // Leaving a departure or return box proposes it as the person's start or end, unless the
    // person's box holds a value of its own. Switching to another program is not leaving the
    // box.
    if (event->type() == QEvent::FocusIn) {
        // The text on entry is kept so that, on leaving, a person's box still holding the old team
        // value can be told from one with a time of its own.
        if (const auto* box = qobject_cast<const QLineEdit*>(watched))
            teamValueOnEntry_.insert(watched, box->text());
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup, such as the box's context menu, takes the focus without the user having left
        // the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const struct
            {
                QLineEdit* from;
                QLineEdit* to;
            } copies[] = {{ui_->Text_PartenzaDallaSede, ui_->Text_DataIniz},
                          {ui_->Text_PartenzaOra, ui_->Text_OraIniz},
                          {ui_->Text_RientroInSede, ui_->Text_DataFine},
                          {ui_->Text_RientroOra, ui_->Text_OraFine}};
            for (const auto& copy : copies) {
                if (watched != copy.from)
                    continue;
                const QString own = copy.to->text();
                // With departure and start both "08:00", changing the departure to "08:15" moves
                // the start too, since it equals the value on entry; a start of "09:00" stays. If
                // no entry was recorded, the current text stands in for it, so a filled box keeps
                // its value.
                if (own.isEmpty() || own == teamValueOnEntry_.value(watched, copy.from->text()))
                    copy.to->setText(copy.from->text());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brevandia
