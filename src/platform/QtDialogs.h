#pragma once

#include "platform/Dialogs.h"

class QMessageBox;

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
    std::optional<QString> saveFileName(const QString& title, const QString& proposedPath,
                                        const QString& filter) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder,
                                        const QString& filter) override;
    bool choosePrinter(QPrinter& printer, const QString& title) override;
};

// Gives the standard buttons of `box` their Italian words ("OK", "Annulla", "Sì", "No"), so
// that they read right even when Qt's Italian catalogue is missing.
void useItalianButtons(QMessageBox& box);

} // namespace brevandia
