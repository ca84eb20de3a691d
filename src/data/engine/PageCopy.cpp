/*
 * Replaces the content of one SQLite database with that of another, either through SQLite's backup
 * interface or by writing the source's bytes over the target's file through the file objects
 * SQLite has open. The second way writes the header last and takes no lock of its own, so the
 * caller must keep both databases still while it runs. The header readers return an empty array on
 * failure, which sameLayout counts as different.
 */
#include "data/engine/PageCopy.h"

#include "data/engine/SqliteHandle.h"
#include "platform/Failure.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

namespace brevandia {

namespace {

constexpr int kHeaderSize = 100;

// The handle may have recorded no error, and then its message is empty or "not an error"; the text
// of the code itself is used instead.
QString errorText(sqlite3* db, int code)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    return text.isEmpty() || text == QStringLiteral("not an error")
               ? QString::fromUtf8(sqlite3_errstr(code))
               : text;
}

} // namespace

int copyAllPages(sqlite3* target, sqlite3* source, QString& failure)
{
    sqlite3_backup* const backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) {
        const int code = sqlite3_extended_errcode(target);
        failure = errorText(target, code);
        return code;
    }
    // -1 copies all remaining pages in one step. The finish call must follow even after a failed
    // step, because it releases the backup object.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        failure = QString::fromUtf8(sqlite3_errstr(stepped));
        return stepped;
    }
    if (finished != SQLITE_OK) {
        failure = errorText(target, finished);
        return finished;
    }
    return SQLITE_OK;
}

namespace {

quint32 bigEndianAt(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

void putBigEndianAt(QByteArray& bytes, int offset, quint32 value)
{
    qToBigEndian<quint32>(value, bytes.data() + offset);
}

// Offsets in a SQLite header.
constexpr int kPageSize = 16;        // 2 bytes, then the format versions and reserved bytes
constexpr int kLayoutEnd = 21;       // page size .. reserved bytes per page
constexpr int kChangeCounter = 24;
constexpr int kSchemaCookie = 40;
constexpr int kTextEncoding = 56;
constexpr int kVersionValidFor = 92; // the change counter the header's page count is valid for

constexpr qint64 kChunk = 4 * 1024 * 1024;
// SQLite's unix file writes at most 128 KiB less one byte at a time.
constexpr int kWriteSlice = 64 * 1024;

// Writes 150 KiB as slices of 64, 64 and 22 KiB and stops at the first failure, leaving the
// earlier slices written.
int writeSliced(sqlite3_file* to, const char* data, int amount, qint64 offset)
{
    for (int done = 0; done < amount; done += kWriteSlice) {
        const int slice = std::min(kWriteSlice, amount - done);
        if (const int written = to->pMethods->xWrite(to, data + done, slice, offset + done);
            written != SQLITE_OK)
            return written;
    }
    return SQLITE_OK;
}

} // namespace

QByteArray headerOf(sqlite3* db)
{
    // Uses the file SQLite has open: on unix, opening and closing the path again would drop the
    // locks this process holds on it.
    sqlite3_file* const file = sqliteFileOf(db);
    QByteArray header(kHeaderSize, '\0');
    if (!file || file->pMethods->xRead(file, header.data(), kHeaderSize, 0) != SQLITE_OK)
        return {};
    return header;
}

bool sameLayout(const QByteArray& header, const QByteArray& other)
{
    // The size test keeps two failed reads from passing as equal. The compared range includes both
    // ends: bytes 16 to 21, so 21 - 16 + 1 = 6.
    return header.size() == kHeaderSize && other.size() == kHeaderSize &&
           header.mid(kPageSize, kLayoutEnd - kPageSize + 1) ==
               other.mid(kPageSize, kLayoutEnd - kPageSize + 1) &&
           header.mid(kTextEncoding, 4) == other.mid(kTextEncoding, 4);
}

int writeFileOver(sqlite3* target, sqlite3* source, HeaderWritten header)
{
    sqlite3_file* const to = sqliteFileOf(target);
    sqlite3_file* const from = sqliteFileOf(source);
    const QByteArray targetHeader = headerOf(target);
    if (!to || !from || targetHeader.isEmpty())
        return SQLITE_IOERR_READ;
    sqlite3_int64 size = 0;
    if (from->pMethods->xFileSize(from, &size) != SQLITE_OK || size < kHeaderSize)
        return SQLITE_IOERR_FSTAT;
    std::vector<char> buffer(size_t(std::min<qint64>(size, kChunk)));
    QByteArray first; // the first chunk, written last with the header moved on
    for (qint64 offset = 0; offset < size; offset += kChunk) {
        // A file of 10 MiB goes in chunks of 4, 4 and 2 MiB.
        const int amount = int(std::min<qint64>(kChunk, size - offset));
        if (const int read = from->pMethods->xRead(from, buffer.data(), amount, offset);
            read != SQLITE_OK)
            return read;
        if (offset == 0) {
            first = QByteArray(buffer.data(), amount);
            continue;
        }
        if (const int written = writeSliced(to, buffer.data(), amount, offset);
            written != SQLITE_OK)
            return written;
    }
    // The numbers go on from the target's header, not the source's: a counter of 7 becomes 8.
    // Connections with the target open notice the new counter and drop their cached pages, and the
    // new schema cookie makes them read the schema again.
    if (header == HeaderWritten::MovedOn) {
        const quint32 counter = bigEndianAt(targetHeader, kChangeCounter) + 1;
        putBigEndianAt(first, kChangeCounter, counter);
        putBigEndianAt(first, kVersionValidFor, counter);
        putBigEndianAt(first, kSchemaCookie, bigEndianAt(targetHeader, kSchemaCookie) + 1);
    }
    if (const int written = writeSliced(to, first.constData(), int(first.size()), 0);
        written != SQLITE_OK)
        return written;
    // Cuts off what a longer target had beyond the source's size.
    if (const int cut = to->pMethods->xTruncate(to, size); cut != SQLITE_OK)
        return cut;
    if (const int synced = to->pMethods->xSync(to, SQLITE_SYNC_FULL); synced != SQLITE_OK)
        return synced;
    return SQLITE_OK;
}

QByteArray fileHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file shorter than 100 bytes gives an empty array, as one that cannot be opened does.
    const QByteArray header = file.read(kHeaderSize);
    return header.size() == kHeaderSize ? header : QByteArray();
}

} // namespace brevandia
