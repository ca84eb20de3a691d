#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace brevandia {

// SQLite's online backup of every page of `source` over the main database of `target`, in one
// write transaction of the target, through its journal. Returns SQLITE_OK, or the SQLite code
// of the failure with its text in `failure`.
int copyAllPages(sqlite3* target, sqlite3* source, QString& failure);

// The whole file of the SQLite database open on `source` written over the one open on `target`,
// through the descriptors SQLite holds, in large writes rather than a page at a time, then
// flushed to the drive. The caller's transaction on `target` must hold its exclusive lock, and
// the caller its own way back: a write cut off leaves the file half written. The header that
// goes in moves the target's change counter and schema cookie on from the target's own, as a
// commit does, so that every connection drops what it holds in memory of the old file. Both
// must have the same page layout (sameLayout). AsItWas writes the source's header unchanged: for
// a file put back, under the same lock, over what was written from another one, so that the
// target is again byte for byte what every connection last read. Returns SQLITE_OK or the
// SQLite code of the failure.
enum class HeaderWritten { MovedOn, AsItWas };
int writeFileOver(sqlite3* target, sqlite3* source, HeaderWritten header = HeaderWritten::MovedOn);

// Whether two SQLite headers have the same page size, reserved bytes and text encoding: a file
// of one can then take the other's bytes as pages its connections already know how to read.
bool sameLayout(const QByteArray& header, const QByteArray& other);

// The first 100 bytes of the file of the database open on `db`, read through SQLite's own
// descriptor; empty when they cannot be read.
QByteArray headerOf(sqlite3* db);

// The first 100 bytes of a file (a SQLite header), empty when it has fewer.
QByteArray fileHeader(const QString& path);

} // namespace brevandia
