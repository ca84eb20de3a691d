/*
 * Shows the program's boxes with Qt widgets, over the active window, and turns what the user did
 * into the interface's answers. Each box runs modally through one helper that takes care of the
 * pointer, so a new kind of box should use it too. Button words are set here in Italian for
 * message, input and file boxes, whether or not Qt's own catalogue is loaded. Leaving a text or
 * file box without accepting gives an empty optional.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

namespace brevandia {

namespace {

// There is no default case, so a compiler can warn when an icon is added to the enum but not here.
QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Texts join their lines with a carriage return, as the old message boxes did.
QString withLineBreaks(QString text)
{
    // The pair goes first: replacing single carriage returns first would turn "\r\n" into two line
    // breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
}

QString titleOrProgramName(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// A box asks for the user's hand: it shows the normal pointer even while the handler that
// opened it holds the busy one.
int execWithArrow(QDialog& box)
{
    // Override cursors form a stack: the arrow is pushed only over an existing one and popped
    // afterwards, which brings the busy pointer back for the rest of the handler.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return result;
}

} // namespace

// Call it once the box has its standard buttons: button() returns null for those it lacks, and
// these are skipped, so one table serves every combination.
void useItalianButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> words[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "Annulla"},
        {QMessageBox::Yes, "Sì"},
        {QMessageBox::No, "No"}};
    for (const auto& [which, word] : words)
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromUtf8(word));
}

Dialogs::Answer QtDialogs::message(const QString& text, const QString& title, Icon icon,
                                   Buttons buttons)
{
    // `question` is also true for the Yes/No sets, so the choices below must test those first and
    // leave OK/Cancel for last.
    const bool question = buttons != Buttons::Ok;
    const bool yesNo = buttons == Buttons::YesNoCancel;
    const bool yesNoOnly = buttons == Buttons::YesNoDefaultNo;
    QMessageBox box(toQt(icon), titleOrProgramName(title), withLineBreaks(text),
                    yesNoOnly  ? QMessageBox::Yes | QMessageBox::No
                    : yesNo    ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                    : question ? QMessageBox::Ok | QMessageBox::Cancel
                               : QMessageBox::Ok,
                    QApplication::activeWindow());
    // Names typed by users are never markup.
    box.setTextFormat(Qt::PlainText);
    useItalianButtons(box);
    // Enter takes the harmless side where a question destroys or alters something: Annulla for a
    // deletion, No for YesNoDefaultNo. Saving defaults to Sì, the rest to OK.
    box.setDefaultButton(buttons == Buttons::OkCancelDefaultCancel ? QMessageBox::Cancel
                         : yesNoOnly                               ? QMessageBox::No
                         : yesNo                                   ? QMessageBox::Yes
                                                                   : QMessageBox::Ok);
    // Esc and closing the box count as No here, giving Answer::No rather than Cancel.
    if (yesNoOnly)
        box.setEscapeButton(QMessageBox::No);
    // exec() returns the standard button pressed. Ok and Yes share one answer, so callers compare
    // with Answer::Ok whichever words the box showed.
    switch (execWithArrow(box)) {
    case QMessageBox::Ok:
    case QMessageBox::Yes:
        return Answer::Ok;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt,
                                        QPoint topLeftTwips, const QString& defaultText)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(titleOrProgramName(title));
    box.setLabelText(withLineBreaks(prompt));
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Annulla"));
    // Twips are 1/1440 inch; convert through the screen's logical resolution.
    // A null point leaves the box where Qt puts it, over the active window.
    QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots an inch a point of (2880, 1440) twips becomes (192, 96) pixels from the primary
    // screen's corner. (0, 0) is a null point, so it cannot ask for that corner.
    if (screen && !topLeftTwips.isNull()) {
        const double perTwip = screen->logicalDotsPerInch() / 1440.0;
        box.move(screen->geometry().topLeft() +
                 QPoint(qRound(topLeftTwips.x() * perTwip), qRound(topLeftTwips.y() * perTwip)));
    }
    // OK on an empty field returns an empty string, which callers can tell from Annulla's nullopt.
    if (execWithArrow(box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

std::optional<QString> QtDialogs::saveFileName(const QString& title, const QString& proposedPath,
                                               const QString& filter)
{
    // Splits the proposal into the folder the box opens in and the name it starts with; a relative
    // path is resolved against the current directory.
    const QFileInfo proposed(proposedPath);
    QFileDialog box(QApplication::activeWindow(), title, proposed.absolutePath(), filter);
    box.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, as a new file needs.
    box.setFileMode(QFileDialog::AnyFile);
    box.setLabelText(QFileDialog::Accept, QStringLiteral("Salva"));
    box.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    box.selectFile(proposed.fileName());
    // The list is checked as well as the result, because constFirst() must not be called on an
    // empty one.
    if (execWithArrow(box) != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return box.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& folder,
                                               const QString& filter)
{
    QFileDialog box(QApplication::activeWindow(), title, folder, filter);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to a single file that exists.
    box.setFileMode(QFileDialog::ExistingFile);
    box.setLabelText(QFileDialog::Accept, QStringLiteral("Apri"));
    box.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    if (execWithArrow(box) != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return box.selectedFiles().constFirst();
}

bool QtDialogs::choosePrinter(QPrinter& printer, const QString& title)
{
    QPrintDialog box(&printer, QApplication::activeWindow());
    // Set as given: unlike in message() and input(), an empty title is not replaced by the
    // program's name.
    box.setWindowTitle(title);
    return execWithArrow(box) == QDialog::Accepted;
}

} // namespace brevandia
