#pragma once

#include "config/AppContext.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FormInformazioni;
}

namespace brevandia {

// About Brevandia: the version, the register in use and the program folder (with a button that
// opens it), and the way to the guide.
class FormInformazioni final : public QWidget
{
    Q_OBJECT

public:
    explicit FormInformazioni(AppContext& context, QWidget* parent = nullptr);
    ~FormInformazioni() override;

private:
    void Cmd_Guida_Click();
    void Cmd_ApriCartella_Click();

    AppContext& context_;
    std::unique_ptr<Ui::FormInformazioni> ui_;
};

} // namespace brevandia
