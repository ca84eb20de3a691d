#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FormStart;
}

namespace brevandia {

// The main menu: opens the association, quarterly and volunteers' register windows, runs the backup, and is the
// only way out of the program.
class FormStart final : public QWidget
{
    Q_OBJECT

public:
    explicit FormStart(AppContext& context, QWidget* parent = nullptr);
    ~FormStart() override;

    // Opens the connections and shows the logo; a failure is shown and the menu stays usable.
    void load();

signals:
    // The user confirmed the exit; every window is already closed.
    void exitConfirmed();
    // agg.ini points at another register now; the menu closes, and the program starts again
    // on the new register.
    void registerChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Cmd_Associazioni_Click();
    void Cmd_Aggiornamenti_Click();
    void Cmd_Volontari_Click();
    void Cmd_Backup_Click();
    void Cmd_Exit_Click();
    void Cmd_Registro_Click();
    void Cmd_Informazioni_Click();
    // The register in use, named under the buttons; the demo stands out.
    void showRegisterInUse();
    // The logo of the menu and of the association window, after a new one was chosen.
    void reloadLogos();
    bool confirmExit();
    // Closes every other window and ends the event loop.
    void endProgram();

    AppContext& context_;
    std::unique_ptr<Ui::FormStart> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    bool exiting_ = false;
};

} // namespace brevandia
