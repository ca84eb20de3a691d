#pragma once

#include <QString>

#include <functional>

namespace brevandia {

// Writes the new file `path` through a temporary name beside it: `write` fills the temporary
// file, which is flushed to the disk and only then renamed to `path`, and the folder is flushed
// so the rename itself survives a power cut. A write that fails or is cut off (a full disk, a
// killed program) leaves no file under `path`; the temporary is removed on failure. Throws
// Failure, without writing, when `path` already exists.
void writeNewFileAtomically(const QString& path, const std::function<void(const QString&)>& write);

// Forces the file's written data to the disk (a removable drive may cache it).
void flushToDisk(const QString& path);

} // namespace brevandia
