/*
 * Lets the user edit the statement's recipient and town, replace the logo and signature pictures,
 * choose another register and start a restore. load fills the boxes from the configuration and
 * keeps a copy of the texts; save renews that copy, and closeEvent compares against it to decide
 * whether to ask. Only the recipient and the town wait for a save: pictures, register choice and
 * restore take effect from their own buttons. load must run after construction, as the constructor
 * does not call it.
 */
#include "shell/FormConfigurazione.h"

#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "config/ProgramFolderSetup.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/SavePicture.h"
#include "shell/RestoreFlow.h"
#include "statement/RecipientBlock.h"
#include "statement/StatementInputs.h"
#include "ui_FormConfigurazione.h"

#include <QCloseEvent>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace brevandia {

namespace {

const QString kPictures = QStringLiteral("Immagini (*.jpg *.jpeg *.png *.bmp);;Tutti i file (*)");

// The order here is the order of the keys destinatario1 to destinatario5, so load and save depend
// on it.
QList<QLineEdit*> recipientBoxes(const Ui::FormConfigurazione& ui)
{
    return {ui.Text_Destinatario1, ui.Text_Destinatario2, ui.Text_Destinatario3,
            ui.Text_Destinatario4, ui.Text_Destinatario5};
}

// Must follow the order of recipientBoxes, since showRecipientRoom pairs lines and labels by
// index.
QList<QLabel*> roomLabels(const Ui::FormConfigurazione& ui)
{
    return {ui.Label_Spazio1, ui.Label_Spazio2, ui.Label_Spazio3, ui.Label_Spazio4,
            ui.Label_Spazio5};
}

// Beside each recipient line, while it is typed: how much more the statement's page prints
// of it, measured as the page measures it, with the other lines as they stand.
void showRecipientRoom(const Ui::FormConfigurazione& ui)
{
    QStringList texts;
    // Trimmed because save stores the lines trimmed, so blanks at the ends must not count as used
    // room.
    for (const QLineEdit* box : recipientBoxes(ui))
        texts << box->text().trimmed();
    // All lines are measured together; the result is read by index and must hold an entry for each
    // label.
    const QList<RecipientLineRoom> room = recipientRoom(texts);
    const QList<QLabel*> labels = roomLabels(ui);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const RecipientLineRoom& line = room.at(i);
        QString hint;
        if (!line.fits)
            hint = QStringLiteral("troppo lunga: verrebbe tagliata");
        else if (line.charactersLeft == 0)
            hint = QStringLiteral("riga piena");
        else
            hint = line.charactersLeft == 1
                       ? QStringLiteral("ancora circa 1 carattere")
                       : QStringLiteral("ancora circa %1 caratteri").arg(line.charactersLeft);
        // Put in front of the hint when the line wraps, for example "su 2 righe, ancora circa 5
        // caratteri". A line that does not fit keeps its warning alone.
        if (line.fits && line.lines > 1)
            hint = QStringLiteral("su %1 righe, %2").arg(line.lines).arg(hint);
        labels[i]->setText(hint);
        // The empty style removes the red again once the line has been shortened.
        labels[i]->setStyleSheet(line.fits ? QString() : QStringLiteral("color: #b00000;"));
    }
}

} // namespace

FormConfigurazione::FormConfigurazione(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context),
      ui_(std::make_unique<Ui::FormConfigurazione>())
{
    ui_->setupUi(this);
    // Closing deletes the window, so it must be created with new and not used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // An example town in grey would read as one already set: the hint says what to write.
    ui_->Text_Luogo->setPlaceholderText(QStringLiteral("comune in cui si firma il rendiconto"));
    centreOnScreen(*this);
    connect(ui_->Cmd_Salva, &QPushButton::clicked, this, &FormConfigurazione::Cmd_Salva_Click);
    connect(ui_->Cmd_Logo, &QPushButton::clicked, this, &FormConfigurazione::Cmd_Logo_Click);
    connect(ui_->Cmd_Firma, &QPushButton::clicked, this, &FormConfigurazione::Cmd_Firma_Click);
    connect(ui_->Cmd_Registro, &QPushButton::clicked, this,
            &FormConfigurazione::Cmd_Registro_Click);
    connect(ui_->Cmd_Ripristina, &QPushButton::clicked, this,
            &FormConfigurazione::Cmd_Ripristina_Click);
    connect(ui_->Cmd_Exit, &QPushButton::clicked, this, &QWidget::close);
    for (QLineEdit* box : recipientBoxes(*ui_))
        connect(box, &QLineEdit::textChanged, this, [this] { showRecipientRoom(*ui_); });
    // Boxes that are still empty have sent no textChanged, so the hints are filled in once here.
    showRecipientRoom(*ui_);
}

// Defined here because unique_ptr needs the complete Ui::FormConfigurazione type to delete it.
FormConfigurazione::~FormConfigurazione() = default;

// Reads everything again from the configuration, replacing what the boxes hold. The register and
// restore buttons call it too, to show the new state.
void FormConfigurazione::load()
{
    const QStringList recipients = readRecipients(context_.programFolder);
    const QList<QLineEdit*> boxes = recipientBoxes(*ui_);
    // value gives an empty text for a line that is not there, so a shorter list also clears the
    // remaining boxes.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(recipients.value(i));
    ui_->Text_Luogo->setText(readTown(context_.programFolder));
    // Taken from the boxes after they are filled, so closeEvent compares like with like and an
    // untouched window closes without a question.
    textsAsSaved_ = typedTexts();
    const ConnectionSettings settings = ConnectionSettings::read(context_.programFolder);
    ui_->Text_Logo->setText(QDir::toNativeSeparators(settings.logoPath(context_.programFolder)));
    ui_->Text_Firma->setText(
        QDir::toNativeSeparators(settings.signaturePath(context_.programFolder)));
    const RegisterAddress where = settings.registerAddress(context_.programFolder);
    // Only an SQLite register has a file path to show; any other address is shown by its
    // description.
    ui_->Text_Registro->setText(where.isSqlite() ? QDir::toNativeSeparators(where.path)
                                                 : where.describe());
}

void FormConfigurazione::showOutcome(const QString& text)
{
    ui_->Label_Esito->setText(text);
}

// Returns the texts untrimmed, the recipient lines first and the town last. The list is never
// empty, so an empty textsAsSaved_ means that load has not run yet.
QStringList FormConfigurazione::typedTexts() const
{
    QStringList texts;
    for (const QLineEdit* box : recipientBoxes(*ui_))
        texts << box->text();
    return texts << ui_->Text_Luogo->text();
}

// Returns false when nothing could be stored; the window then still counts as changed, and
// closeEvent uses the result to stay open.
bool FormConfigurazione::save()
{
    Cini ini;
    ini.setFileName(configurationPath(context_.programFolder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    // One write for all the keys: a cut-off save leaves the file as it was, never half new.
    QList<std::pair<QString, QString>> values;
    const QList<QLineEdit*> boxes = recipientBoxes(*ui_);
    for (qsizetype i = 0; i < boxes.size(); ++i)
        values.append({QStringLiteral("destinatario%1").arg(i + 1), boxes[i]->text().trimmed()});
    values.append({QStringLiteral("luogo"), ui_->Text_Luogo->text().trimmed()});
    try {
        ini.SetTexts(values);
    } catch (const Failure& failure) {
        // Clears an earlier success message, which would otherwise stay in the window after the
        // failure.
        showOutcome(QString());
        context_.dialogs.failure(QStringLiteral("Destinatari e luogo non sono stati salvati. %1")
                                     .arg(failure.description()));
        return false;
    }
    // Without the renewed copy, closing after a save would ask about texts already stored.
    textsAsSaved_ = typedTexts();
    return true;
}

void FormConfigurazione::Cmd_Salva_Click()
{
    if (save())
        showOutcome(
            QStringLiteral("Destinatario e luogo salvati: il prossimo rendiconto li stampa."));
}

void FormConfigurazione::closeEvent(QCloseEvent* event)
{
    if (!textsAsSaved_.isEmpty() && typedTexts() != textsAsSaved_) {
        const Dialogs::Answer answer = context_.dialogs.askToSave();
        // Cancelling keeps the window open, and so does a save that fails, so the typed texts are
        // not lost. Any other answer closes without saving.
        if (answer == Dialogs::Answer::Cancel || (answer == Dialogs::Answer::Ok && !save())) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

// Reads the chosen file and writes the picture to the path the configuration already names, so no
// setting changes and the chosen file is no longer needed afterwards.
void FormConfigurazione::choosePicture(const QString& title, const QString& targetPath)
{
    const std::optional<QString> chosen = context_.dialogs.openFileName(
        title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), kPictures);
    if (!chosen)
        return;
    // The reader is kept as an object because its errorString supplies the reason for the warning
    // below.
    QImageReader reader(*chosen);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        context_.dialogs.warning(QStringLiteral("Il file %1 non è un'immagine leggibile (%2).")
                                     .arg(QDir::toNativeSeparators(*chosen), reader.errorString()));
        return;
    }
    try {
        savePicture(picture, targetPath, 92);
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return;
    }
    showOutcome(QStringLiteral("Immagine copiata in %1.").arg(QDir::toNativeSeparators(targetPath)));
    // Sent only once the new picture is on disk, so a receiver that reads the file again finds the
    // new one.
    emit picturesChanged();
}

void FormConfigurazione::Cmd_Logo_Click()
{
    // The path is read from the configuration at each click, so it follows a configuration changed
    // while the window is open.
    choosePicture(QStringLiteral("Scegli il logo dell'associazione"),
                  ConnectionSettings::read(context_.programFolder).logoPath(context_.programFolder));
}

void FormConfigurazione::Cmd_Firma_Click()
{
    choosePicture(QStringLiteral("Scegli l'immagine della firma"),
                  ConnectionSettings::read(context_.programFolder)
                      .signaturePath(context_.programFolder));
}

void FormConfigurazione::Cmd_Registro_Click()
{
    const std::optional<QString> chosen = context_.dialogs.openFileName(
        QStringLiteral("Scegli il file del registro"),
        QFileInfo(ui_->Text_Registro->text()).absolutePath(),
        QStringLiteral("Registri di Brevandia (*.sqlite *.db);;Tutti i file (*)"));
    if (!chosen)
        return;
    try {
        pointConfigurationAt(context_.programFolder, *chosen);
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return;
    }
    // Shows the register just chosen; the message comes afterwards, since it concerns the new
    // configuration.
    load();
    showOutcome(QStringLiteral("Registro scelto: %1. Chiudere e riaprire il programma per "
                               "lavorare su questo registro.")
                    .arg(QDir::toNativeSeparators(*chosen)));
}

void FormConfigurazione::Cmd_Ripristina_Click()
{
    // The menu and this window show no rows of the register; every other window does.
    runRestore(context_, {QString::fromLatin1(staticMetaObject.className())});
    // Runs whatever the outcome of the restore, so the boxes show the configuration as it now
    // stands.
    load();
}

} // namespace brevandia
