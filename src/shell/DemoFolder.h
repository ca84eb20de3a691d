#pragma once

#include <QString>

namespace brevandia {

// Writes a demo program folder: agg.ini pointing at a demo register in the same folder, the
// register with a sample association and the eleven statement categories, and a logo and a
// signature picture drawn here. Throws Failure when the folder already holds a register.
void writeDemoFolder(const QString& folder);

// The register is a demo one (by its file name, which no other register gets).
bool isDemoRegister(const QString& registerPath);

} // namespace brevandia
