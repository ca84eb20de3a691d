#pragma once

#include <QString>

namespace brevandia {

// Changing the register in use from a running program: agg.ini is pointed at another register.
// The demo keeps its own folder, settings and pictures, so trying it never touches the
// association's; leaving it brings the association's agg.ini back as it was.

// What agg.ini points at, for the user: the file and its folder, the database on its server,
// and whether it is the demo register.
struct RegisterInUse
{
    QString name;  // "registro.sqlite", the server's database name
    QString where; // the file's folder, or "server HOST"
    bool demo = false;
    bool server = false;

    // "registro.sqlite (cartella /home/…)" or "database brevandia sul server db.local".
    QString text() const;
};

RegisterInUse registerInUse(const QString& programFolder);
inline QString registerInUseText(const QString& programFolder)
{
    return registerInUse(programFolder).text();
}

// The demo register's folder inside the program folder, when chosen from a running program.
QString demoFolderIn(const QString& programFolder);

// Points agg.ini at `registerPath` once it opens as a register. Leaving the demo, the agg.ini
// kept when the demo was chosen comes back first (or a new one with empty recipients, when
// the demo was the first register), so no demo address reaches a real statement.
void switchToRegister(const QString& programFolder, const QString& registerPath);

// Writes the demo folder unless it is there already, keeps the current agg.ini aside and points
// agg.ini at the demo register, its pictures and its sample recipients.
void switchToDemo(const QString& programFolder);

} // namespace brevandia

namespace brevandia {

// A new register starts with the program's own picture as its logo, so the splash and the
// association window have one until the association's is chosen.
void writeStartingLogo(const QString& programFolder);

} // namespace brevandia
