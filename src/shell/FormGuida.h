#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class FormGuida;
}

namespace brevandia {

// The user's guide, rendered from its markdown: the copy installed with the package, or the
// one built into the program when none is installed (a copy run from its build folder).
class FormGuida final : public QWidget
{
    Q_OBJECT

public:
    explicit FormGuida(QWidget* parent = nullptr);
    ~FormGuida() override;

    // Where the guide shown comes from.
    static QString guidePath();

private:
    std::unique_ptr<Ui::FormGuida> ui_;
};

} // namespace brevandia
