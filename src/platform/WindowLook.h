#pragma once

#include <QList>
#include <QString>

#include "platform/CentreOnScreen.h"

class QWidget;

namespace brevandia {

// Window flags of the registry windows: fixed single border with a title and a close box, no
// minimise or maximise button.
constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                              Qt::MSWindowsFixedSizeDialogHint;

// Shown when a handler needs the connection that the window's load could not open.
inline const QString kNotConnected =
    QStringLiteral("Il registro non è aperto in questa finestra: chiudere la finestra e "
                   "riaprirla dopo aver risolto il problema segnalato all'apertura.");

// Arial 11.25 pt for the edit boxes (a .ui file holds whole point sizes only).
void useBoxFont(const QList<QWidget*>& boxes);


} // namespace brevandia
