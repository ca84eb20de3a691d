#pragma once

#include "app/AppContext.h"

#include <QWidget>

namespace brevandia {

// The RIA details window (placeholder until the window is built). It copies the RIA's date,
// number and identifier and the period's identifier from the quarterly window's fields when
// it loads, and enables that window again when it closes.
class FormDettagliRIA final : public QWidget
{
    Q_OBJECT

public:
    FormDettagliRIA(AppContext& context, QWidget* quarterlyWindow, QWidget* parent = nullptr)
        : QWidget(parent), context_(context), quarterlyWindow_(quarterlyWindow)
    {
    }
    void load() {}

private:
    AppContext& context_;
    QWidget* quarterlyWindow_;
};

} // namespace brevandia
