#pragma once

#include "config/AppContext.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FormPrimoAvvio;
}

namespace brevandia {

// The first start in a program folder without agg.ini: a new register, an existing one, an
// Access register imported, or the demo register. When one is set up the window closes and says so with ready(), and
// the program goes on with the splash and the menu as on every start.
class FormPrimoAvvio final : public QWidget
{
    Q_OBJECT

public:
    explicit FormPrimoAvvio(AppContext& context, QWidget* parent = nullptr);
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

    AppContext& context_;
    std::unique_ptr<Ui::FormPrimoAvvio> ui_;
};

} // namespace brevandia
