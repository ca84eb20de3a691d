/*
 * Shows which program and which register the user has before them. The constructor reads the
 * version, the register in use and the program folder once, so the labels keep what was true when
 * the window opened. The guide opens through the window registry in the context, the folder
 * through the desktop's own file manager.
 */
#include "shell/FormInformazioni.h"

#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/WindowRegistry.h"
#include "shell/FormGuida.h"
#include "shell/RegisterChange.h"
#include "ui_FormInformazioni.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace brevandia {

FormInformazioni::FormInformazioni(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context),
      ui_(std::make_unique<Ui::FormInformazioni>())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    const QString version = QCoreApplication::applicationVersion();
    // Without an application version the title is the bare name, not one with a gap after
    // "versione".
    ui_->Label_Titolo->setText(version.isEmpty()
                                   ? QStringLiteral("Brevandia")
                                   : QStringLiteral("Brevandia, versione %1").arg(version));
    ui_->Label_Registro->setText(
        QStringLiteral("Registro in uso: %1").arg(registerInUseText(context_.programFolder)));
    ui_->Label_Cartella->setText(QStringLiteral("Cartella del programma (agg.ini): %1")
                                     .arg(QDir::toNativeSeparators(context_.programFolder)));
    connect(ui_->Cmd_Guida, &QPushButton::clicked, this, &FormInformazioni::Cmd_Guida_Click);
    connect(ui_->Cmd_ApriCartella, &QPushButton::clicked, this,
            &FormInformazioni::Cmd_ApriCartella_Click);
    connect(ui_->Cmd_Chiudi, &QPushButton::clicked, this, &QWidget::close);
    centreOnScreen(*this);
}

FormInformazioni::~FormInformazioni() = default;

void FormInformazioni::Cmd_Guida_Click()
{
    // The guide gets no parent, so closing this window does not take it away.
    context_.windows.showOrRaise<FormGuida>([] { return new FormGuida; });
}

void FormInformazioni::Cmd_ApriCartella_Click()
{
    // openUrl returns false when the desktop cannot open the folder; the path is then shown so the
    // user can reach it by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(context_.programFolder)))
        context_.dialogs.information(
            QStringLiteral("Nessun programma per aprire le cartelle è installato. La cartella "
                           "del programma è:\n%1")
                .arg(QDir::toNativeSeparators(context_.programFolder)));
}

} // namespace brevandia
