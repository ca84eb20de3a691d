#pragma once

#include "data/engine/RegisterConnection.h"

#include <memory>

namespace brevandia {

// The statement pages' data source: its connection Connection1, opened once at start-up on
// the register and kept until the program ends.
class ReportDataSource
{
public:
    static constexpr const char* kConnectionName = "Connection1";

    bool isOpen() const;
    // Throws Failure when the register cannot be opened.
    void open(const RegisterAddress& address);
    // The same on the register `checked` has just opened and checked (at start-up): see
    // RegisterConnection::openBeside.
    void openBeside(const RegisterConnection& checked);
    // The years on record in the saved query StampaRendiconto (its column AnnoRIA).
    QStringList years() const;
    // Throws Failure when the saved query cannot be read; reads one row at most, so it costs
    // the same whatever the register's history.
    void check() const;

private:
    std::unique_ptr<RegisterConnection> connection_;
};

} // namespace brevandia
