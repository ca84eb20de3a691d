#include "platform/ApplicationSetup.h"

#include "platform/ComboWheelGuard.h"
#include "platform/ItalianTranslations.h"
#include "platform/Resources.h"
#include "platform/SvgIcon.h"

#include <QApplication>
#include <QFont>

namespace brevandia {

void setUpApplication(QApplication& application)
{
    // Only the name: a display name would be appended to every title ("ATTENZIONE — ...").
    QApplication::setApplicationName(QStringLiteral("Brevandia"));
    initGuiResources();
    QApplication::setWindowIcon(svgIcon(QStringLiteral(":/brevandia/icons/brevandia.svg")));
    loadItalianTranslations(application);
    // The layouts are drawn in Arial; buttons, lists and boxes without a font of their own
    // follow it rather than the desktop's face.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Arial"));
    QApplication::setFont(font);
    ComboWheelGuard::installOn(application);
    // Windows close one by one; only the confirmed exit of the main menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace brevandia
