#pragma once

#include <QString>

namespace brevandia {

// What the first start writes in the program folder, so that the windows find a register.

// Opens a file the user picked as a register (an older one is upgraded). Throws Failure saying
// plainly that it is no register when it is none, advising nothing else: the register in use
// is fine.
void openChosenRegister(const QString& registerPath);

// agg.ini for the register at `registerPath` (SQLite), the pictures in `folder`/images/.
// Throws Failure when the file cannot be written or the path holds characters agg.ini cannot.
void writeConfiguration(const QString& folder, const QString& registerPath);

// Sets the town printed before the date on the statement (key luogo of section rendiconto of
// the folder's agg.ini), every other line kept; one write. Throws Failure saying why.
void writeTown(const QString& folder, const QString& town);

// A new, empty register "registro.sqlite" in `folder`, its images folder and agg.ini; returns
// the register's path. Throws Failure, writing no agg.ini, when the register cannot be made
// (one is there already, the folder cannot be written).
QString createRegisterFolder(const QString& folder);

// agg.ini pointing at an existing register, once it opened as one. Throws Failure naming the
// file otherwise.
void useExistingRegister(const QString& folder, const QString& registerPath);

// Points the program folder's agg.ini at another register, once it opened as one; every
// other line of agg.ini stays. Throws Failure naming the file otherwise.
void pointConfigurationAt(const QString& folder, const QString& registerPath);
// The same for an agg.ini of any name (`iniPath`), folders taken relative to its own folder.
void pointConfigurationFileAt(const QString& iniPath, const QString& registerPath);

} // namespace brevandia
