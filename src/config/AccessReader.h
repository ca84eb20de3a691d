#pragma once

#include "data/import/AccessImport.h"
#include "data/import/TableSource.h"
#include "platform/Failure.h"

#include <QString>
#include <functional>
#include <memory>

namespace brevandia {

// libmdb may loop for ever, eat memory or crash on a damaged Access file: it runs in a child
// process (brevandia-admin read-access) held to these limits, so the program never does.
struct AccessReadLimits
{
    int seconds = 20;                       // then the child is killed
    qint64 memoryBytes = qint64(1) << 30;   // address space of the child (setrlimit)
    qint64 diagnosticsKept = 64 * 1024;     // of libmdb's warnings on stderr
    qint64 answerBytes = qint64(512) << 20; // of the rows handed over
    QString program;                        // the reader; empty: accessReaderProgram()
};

// Why the reading failed, for the benches that count them; the message is for the user.
class AccessReadFailure final : public Failure
{
public:
    enum class Kind {
        Refused,   // the reader said why (a damaged, locked or foreign file)
        TimedOut,  // past the time limit: killed
        Crashed,   // ended by a signal or stopped half way (memory limit, libmdb fault)
        Cancelled, // Annulla
        NoReader   // brevandia-admin missing or not starting
    };
    AccessReadFailure(Kind kind, const QString& description) : Failure(description), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// brevandia-admin beside this program, else on the PATH; the environment's BREVANDIA_ADMIN
// first (a build tree, where the two programs live in different folders). Empty when none.
QString accessReaderProgram();

// Called while the child waits: true stops the reading.
using CancelQuery = std::function<bool()>;

// Every table of the Access file read by the child, while this process's event loop runs
// (windows repaint, Annulla answers); `progress` is called with the table being read and its
// rows so far. Throws AccessReadFailure with an Italian message: a damaged file, a hang past the
// time limit, a crash, a cancel, a missing reader. `diagnostics`, when given, receives the start of
// what the child wrote on stderr.
std::unique_ptr<import::TableSource> readAccessInChild(const QString& mdbPath,
                                                       const AccessReadLimits& limits = {},
                                                       const import::ImportProgress& progress = {},
                                                       const CancelQuery& cancelled = {},
                                                       QString* diagnostics = nullptr);

// The import of an Access register with the file read as above; the register is written here.
import::ImportReport importAccessInChild(const QString& mdbPath, const QString& target,
                                         const import::ImportOptions& options = {},
                                         const import::ImportProgress& progress = {},
                                         const CancelQuery& cancelled = {},
                                         const AccessReadLimits& limits = {});

} // namespace brevandia
