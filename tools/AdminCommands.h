#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of brevandia-admin, one file each. A command returns the exit code: 0 done,
// 1 failed (it has said why on err()), 2 wrong arguments (the usage is printed). statement and
// demo draw, and are brevandia-admin-gui's; the others need only the register.
namespace admin {

QTextStream& out();
QTextStream& err();

int create(const QStringList& args);
int copy(const QStringList& args);
int demo(const QStringList& args);
int backup(const QStringList& args);
int restore(const QStringList& args);
int statement(const QStringList& args);
int importRegister(const QStringList& args);
int dump(const QStringList& args);
int readAccess(const QStringList& args);
int exportYear(const QStringList& args);
int journal(const QStringList& args);
// verify --config: the journal's chain and the register's rules.
int verify(const QStringList& args);
// verify --pdf: a statement's PDF.
int verifyPdf(const QStringList& args);
// verify with --pdf or without it.
int verifyCommand(const QStringList& args);
int volunteers(const QStringList& args);

} // namespace admin
