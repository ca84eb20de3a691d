#pragma once

#include "app/AppContext.h"

#include <QWidget>

namespace brevandia {

// The quarterly update window (placeholder until the window is built).
class FormAggiorna final : public QWidget
{
    Q_OBJECT

public:
    explicit FormAggiorna(AppContext& context, QWidget* parent = nullptr)
        : QWidget(parent), context_(context)
    {
    }
    void load() {}

private:
    AppContext& context_;
};

} // namespace brevandia
