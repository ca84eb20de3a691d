#pragma once

class QCoreApplication;

namespace brevandia {

// Installs Qt's own Italian catalogue (qtbase_it.qm) on the application, so that the file,
// print and page-setup boxes speak Italian, and makes Italian the default locale. False when the catalogue is not installed: the
// program's own boxes still read in Italian, the others fall back to English.
bool loadItalianTranslations(QCoreApplication& application);

} // namespace brevandia
