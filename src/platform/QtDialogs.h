#pragma once

#include "platform/Dialogs.h"

namespace brevandia {

// The real boxes, shown modally over the active window.
class QtDialogs final : public Dialogs
{
public:
    Answer message(const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 QPoint topLeftTwips, const QString& defaultText) override;
    void beep() override;
};

} // namespace brevandia
