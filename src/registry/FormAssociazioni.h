#pragma once

#include "app/AppContext.h"

#include <QWidget>

namespace brevandia {

// The association's registry record (placeholder until the window is built).
class FormAssociazioni final : public QWidget
{
    Q_OBJECT

public:
    explicit FormAssociazioni(AppContext& context, QWidget* parent = nullptr)
        : QWidget(parent), context_(context)
    {
    }
    void load() {}

private:
    AppContext& context_;
};

} // namespace brevandia
