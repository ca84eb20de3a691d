#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"

#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class FormCopyraight;
}

namespace brevandia {

class FormStart;

// The splash: logo and title while the register is checked, then the main menu.
class FormCopyraight final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShowMilliseconds = 2500;

    explicit FormCopyraight(AppContext& context, QWidget* parent = nullptr);
    ~FormCopyraight() override;

    // Opens the connections and shows the logo, then arms the timer. A register that another
    // program holds is waited for with a box that says so and offers Annulla.
    void load();
    // What the timer does: shows the main menu and closes the splash.
    void showMainMenu();

    static constexpr int kBusyPollMilliseconds = 500;

signals:
    void menuOpened(FormStart* menu);
    // Annulla in the wait for a busy register: the program does not start.
    void abandoned();

private:
    void openRegister();
    // The register file another program holds right now; false for a server register.
    bool registerBusy() const;
    void waitWhileBusy();

    AppContext& context_;
    std::unique_ptr<Ui::FormCopyraight> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    QTimer* Timer1_;
};

} // namespace brevandia
