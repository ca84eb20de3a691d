#pragma once

#include "config/AppContext.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FormPrimoAvvio;
}

namespace brevandia {

// The four ways to a register: a new one, an existing one, an Access register imported, or the
// demo register. On the first start (no agg.ini) they set up the program folder; from the menu
// they change the register in use, and the old one stays in use until the new one is ready.
// When one is set up the window closes and says so with ready(), and the program goes on
// with the splash and the menu as on every start.
class FormPrimoAvvio final : public QWidget
{
    Q_OBJECT

public:
    enum class Purpose { FirstStart, ChangeRegister };

    explicit FormPrimoAvvio(AppContext& context, Purpose purpose = Purpose::FirstStart,
                            QWidget* parent = nullptr);
    ~FormPrimoAvvio() override;

signals:
    void ready();

private:
    void Cmd_NuovoRegistro_Click();
    void Cmd_ApriRegistro_Click();
    void Cmd_ImportaAccess_Click();
    void Cmd_Dimostrativo_Click();
    // Runs one way of setting up; a failure is shown and the window stays for another try.
    void setUp(const std::function<void()>& work);
    bool changing() const { return purpose_ == Purpose::ChangeRegister; }
    // Where a new or imported register goes: registro.sqlite in the program folder, or the
    // first free "registro-N.sqlite" beside it when changing the register.
    QString newRegisterPath() const;
    // The town typed in the window goes into agg.ini; when changing the register an empty
    // box keeps the town already set.
    void writeTypedTown();
    // An imported or opened register with no town set: proposes the one most of its RIAs
    // name, for the user to confirm or correct.
    void proposeTownFrom(const QString& registerPath);

    AppContext& context_;
    Purpose purpose_;
    std::unique_ptr<Ui::FormPrimoAvvio> ui_;
};

} // namespace brevandia
