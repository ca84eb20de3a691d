#include "shell/FormPrimoAvvio.h"

#include "shell/DemoFolder.h"
#include "config/ProgramFolderSetup.h"
#include "data/import/AccessImport.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "ui_FormPrimoAvvio.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace brevandia {

namespace {

// A new register starts with the program's own picture as its logo, so the splash and the
// association window have one until the association's is chosen.
void writeStartingLogo(const QString& folder)
{
    QImage logo(400, 400, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    QSvgRenderer(QStringLiteral(":/brevandia/icons/brevandia.svg")).render(&painter);
    painter.end();
    logo.save(QDir(folder).filePath(QStringLiteral("images/Logo.jpg")), "JPG", 90);
}

} // namespace

FormPrimoAvvio::FormPrimoAvvio(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context),
      ui_((initGuiResources(), std::make_unique<Ui::FormPrimoAvvio>()))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui_->Label_Cartella->setText(
        QStringLiteral("In questa cartella non c'è ancora un registro (manca il file agg.ini):\n%1\n"
                       "Scegliete come cominciare.")
            .arg(QDir::toNativeSeparators(context_.programFolder)));
    ui_->Label_ImportaAccess->setText(QStringLiteral(
        "Per portare qui un registro del vecchio programma per Windows (file .mdb): periodi, "
        "RIA, volontari e spese vengono copiati in un registro nuovo; il file .mdb non cambia."));
    centreOnScreen(*this);
    connect(ui_->Cmd_NuovoRegistro, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_NuovoRegistro_Click);
    connect(ui_->Cmd_ApriRegistro, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_ApriRegistro_Click);
    connect(ui_->Cmd_ImportaAccess, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_ImportaAccess_Click);
    connect(ui_->Cmd_Dimostrativo, &QPushButton::clicked, this,
            &FormPrimoAvvio::Cmd_Dimostrativo_Click);
}

FormPrimoAvvio::~FormPrimoAvvio() = default;

void FormPrimoAvvio::setUp(const std::function<void()>& work)
{
    try {
        std::optional<BusyCursor> busy(std::in_place);
        work();
        busy.reset();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return;
    }
    emit ready();
    close();
}

void FormPrimoAvvio::Cmd_NuovoRegistro_Click()
{
    setUp([this] {
        const QString path = createRegisterFolder(context_.programFolder);
        writeStartingLogo(context_.programFolder);
        context_.dialogs.information(
            QStringLiteral("Il nuovo registro è pronto:\n%1\nCome primo passo aprite "
                           "\"Anagrafica Associazioni e Impostazioni\" e inserite i dati "
                           "dell'associazione e le categorie di spesa.")
                .arg(QDir::toNativeSeparators(path)));
    });
}

void FormPrimoAvvio::Cmd_ApriRegistro_Click()
{
    const std::optional<QString> chosen = context_.dialogs.openFileName(
        QStringLiteral("Apri un registro esistente"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Registri di Brevandia (*.sqlite *.db);;Tutti i file (*)"));
    if (!chosen)
        return;
    setUp([this, &chosen] { useExistingRegister(context_.programFolder, *chosen); });
}

void FormPrimoAvvio::Cmd_ImportaAccess_Click()
{
    const std::optional<QString> chosen = context_.dialogs.openFileName(
        QStringLiteral("Importa un registro Access"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Registri Access (*.mdb);;Tutti i file (*)"));
    if (!chosen)
        return;
    setUp([this, &chosen] {
        const QString target = QDir(context_.programFolder).filePath(QStringLiteral("registro.sqlite"));
        QDir().mkpath(context_.programFolder);
        // Years of a register take a while: the user sees which table and how far.
        QProgressDialog progress(QStringLiteral("Importazione del registro Access…"), QString(), 0,
                                 100, this);
        progress.setWindowTitle(QStringLiteral("Importa un registro Access"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        const import::ImportReport report = import::importAccessFile(
            *chosen, target, {},
            [&progress](const QString& table, qint64 done, qint64 total) {
                progress.setLabelText(
                    QStringLiteral("Tabella %1: %2 righe di %3").arg(table).arg(done).arg(total));
                progress.setValue(total > 0 ? int(done * 100 / total) : 100);
            });
        progress.close();
        writeConfiguration(context_.programFolder, target);
        writeStartingLogo(context_.programFolder);
        context_.dialogs.information(QStringLiteral("Registro importato in %1.\n\n%2")
                                         .arg(QDir::toNativeSeparators(target), report.text()));
    });
}

void FormPrimoAvvio::Cmd_Dimostrativo_Click()
{
    setUp([this] { writeDemoFolder(context_.programFolder); });
}

} // namespace brevandia
