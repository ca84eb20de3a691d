#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QString>

namespace brevandia::test {

// The engine a test run writes its registers on: PostgreSQL when BREVANDIA_TEST_ENGINE says
// so (the server named by BREVANDIA_PG_HOST, _PORT and _USER, a throwaway cluster that the
// run starts), SQLite files otherwise.
bool onServer();

// A fresh, empty register on the engine of the run: the SQLite file `sqlitePath`, or a new
// database of its own on the server, dropped again when the object goes.
class TestRegister
{
public:
    explicit TestRegister(const QString& sqlitePath);
    ~TestRegister();
    TestRegister(const TestRegister&) = delete;
    TestRegister& operator=(const TestRegister&) = delete;

    const RegisterAddress& address() const { return address_; }
    // The register disappears (file deleted, database dropped), as when a share is lost.
    void remove();

private:
    RegisterAddress address_;
};

// Runs a SQLite trigger of the form "CREATE TRIGGER name BEFORE event ON table BEGIN SELECT
// RAISE(ABORT, 'message'); END", which makes the register refuse a write, on the engine of
// `db` (on PostgreSQL as a trigger function raising the message).
void createRefusingTrigger(const QSqlDatabase& db, const QString& sqliteTrigger);

// A database on the test server that nobody has written into yet; dropped by dropDatabase.
RegisterAddress newServerDatabase();
void dropDatabase(const QString& database);

} // namespace brevandia::test
