#include "export/ZipWriter.h"

#include "platform/Failure.h"

#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <zlib.h>

namespace brevandia {

namespace {

constexpr quint16 kVersion = 20;        // 2.0: what a reader needs for deflated entries
constexpr quint16 kUtf8Names = 0x0800;  // names are UTF-8
constexpr quint16 kSizesAfter = 0x0008; // sizes and CRC in a data descriptor after the data
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
constexpr quint16 kDosTime = 0;                               // 00:00:00
constexpr quint16 kDosDate = (2020 - 1980) << 9 | 1 << 5 | 1; // 01/01/2020: a fixed stamp
constexpr quint16 kVersionZip64 = 45;   // 4.5: what a reader needs for zip64 records
constexpr quint32 kMaxed = 0xFFFFFFFF;   // a field whose value is in the zip64 records
constexpr qsizetype kChunk = 256 * 1024;
// zlib's default: on its own thread it keeps pace with the rows written (level 1 gains a
// tenth of the time for a file almost twice as large).
constexpr int kLevel = Z_DEFAULT_COMPRESSION;

// Zip numbers are little-endian on every host: 0x0800 goes out as the bytes 00 08.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// Continues from the value passed in, so chunks fed in turn give the CRC of their concatenation;
// empty data returns it unchanged.
quint32 crcOf(quint32 crc, QByteArrayView data)
{
    // zlib takes at most 4 GiB a call.
    const char* at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const auto part = uInt(std::min<qsizetype>(left, 1 << 30));
        crc = quint32(::crc32(crc, reinterpret_cast<const Bytef*>(at), part));
        at += part;
        left -= part;
    }
    return crc;
}

} // namespace

// Deflates an entry's data on a thread of its own while the caller makes the next piece: the
// spreadsheet's XML takes about as long to compress as to write. The thread lives from
// beginDeflated to endEntry and is joined there (or when the writer is dropped), so nothing runs
// once a call that writes a file has returned; a failure on it (a full disk) comes back to the
// caller at its next write or at endEntry.
struct ZipWriter::Deflater
{
    // Zeroed because deflateInit2() reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream stream{};
    QByteArray buffer = QByteArray(kChunk, Qt::Uninitialized);
    Entry entry;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> pieces;
    bool closed = false; // no more pieces: the stream ends once those queued are deflated
    bool done = false;
    std::exception_ptr failure;
    std::thread worker;

    Deflater()
    {
        // Raw deflate (no zlib header), as zip wants.
        if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failure(
                QStringLiteral("Memoria insufficiente per comprimere il foglio di calcolo."));
    }
    ~Deflater()
    {
        close();
        deflateEnd(&stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void close()
    {
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        changed.notify_all();
        if (worker.joinable())
            worker.join();
    }

    // Queues a piece, waiting while a few are queued already so that memory stays bounded.
    void push(QByteArray piece)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return pieces.size() < kQueued || failure; });
        if (failure)
            std::rethrow_exception(failure);
        pieces.push_back(std::move(piece));
        lock.unlock();
        changed.notify_all();
    }

    // The next piece, or none once closed and all are taken.
    std::optional<QByteArray> next()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !pieces.empty() || closed; });
        if (pieces.empty())
            return std::nullopt;
        QByteArray piece = std::move(pieces.front());
        pieces.pop_front();
        lock.unlock();
        changed.notify_all();
        return piece;
    }

    void fail(std::exception_ptr error)
    {
        {
            const std::lock_guard lock(mutex);
            failure = std::move(error);
            pieces.clear();
        }
        changed.notify_all();
    }

    static constexpr size_t kQueued = 4;
};

ZipWriter::ZipWriter(Output out, quint64 zip64From) : out_(std::move(out)), zip64From_(zip64From) {}

ZipWriter::~ZipWriter() = default;

void ZipWriter::put(QByteArrayView bytes)
{
    out_(bytes);
    written_ += quint64(bytes.size());
}

void ZipWriter::addStored(const QString& name, const QByteArray& data)
{
    Entry entry;
    entry.name = name.toUtf8();
    entry.flags = kUtf8Names;
    entry.method = kStored;
    entry.crc = crcOf(0, data);
    entry.compressed = entry.size = quint64(data.size());
    // Taken before the header goes out, since the directory must point at the header's first byte.
    entry.offset = written_;
    put(localHeader(entry));
    put(data);
    entries_.append(entry);
}

void ZipWriter::putEntryFields(QByteArray& out, const Entry& entry, bool sizesHere)
{
    put16(out, kVersion);
    put16(out, entry.flags);
    put16(out, entry.method);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, sizesHere ? entry.crc : 0);
    put32(out, sizesHere ? quint32(entry.compressed) : 0);
    put32(out, sizesHere ? quint32(entry.size) : 0);
    // The length counts UTF-8 bytes, not characters: "perché.xml" has 10 characters but gives 11.
    put16(out, quint16(entry.name.size()));
}

QByteArray ZipWriter::localHeader(const Entry& entry)
{
    QByteArray header;
    put32(header, 0x04034b50);
    putEntryFields(header, entry, !(entry.flags & kSizesAfter));
    put16(header, 0); // extra
    header.append(entry.name);
    return header;
}

void ZipWriter::beginDeflated(const QString& name)
{
    deflater_ = std::make_unique<Deflater>();
    Entry& entry = deflater_->entry;
    entry.name = name.toUtf8();
    entry.flags = kUtf8Names | kSizesAfter;
    entry.method = kDeflated;
    entry.offset = written_;
    entry.crc = quint32(::crc32(0, nullptr, 0));
    put(localHeader(entry)); // CRC and sizes: in the descriptor after the data
    Deflater& d = *deflater_;
    d.worker = std::thread([this, &d] {
        try {
            while (std::optional<QByteArray> piece = d.next()) {
                d.entry.crc = crcOf(d.entry.crc, *piece);
                deflateAll(*piece, false);
            }
            deflateAll({}, true);
        } catch (...) {
            d.fail(std::current_exception());
        }
    });
}

// The outer loop cuts the input into pieces that fit zlib's uInt, the inner one empties the output
// buffer. Both test at the end, so the empty data that endEntry() passes still gets the one round
// that finishes the stream.
void ZipWriter::deflateAll(QByteArrayView data, bool last)
{
    Deflater& d = *deflater_;
    const char* at = data.data();
    qsizetype left = data.size();
    do {
        const auto part = uInt(std::min<qsizetype>(left, 1 << 30));
        d.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(at));
        d.stream.avail_in = part;
        at += part;
        left -= part;
        // Z_FINISH goes only with the final piece, as the stream takes no new input after it: 2.5
        // GiB with `last` set would go as 1, 1 and 0.5 GiB, the third finishing.
        const int flush = last && left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // A full buffer may mean more output is waiting, so it is offered again; if none was,
        // deflate() reports Z_BUF_ERROR with nothing produced, which is no failure. When
        // finishing, the rounds go on until Z_STREAM_END.
        do {
            d.stream.next_out = reinterpret_cast<Bytef*>(d.buffer.data());
            d.stream.avail_out = uInt(d.buffer.size());
            result = deflate(&d.stream, flush);
            if (result == Z_STREAM_ERROR)
                throw Failure(
                    QStringLiteral("Errore interno nella compressione del foglio di calcolo."));
            const auto produced = qsizetype(d.buffer.size()) - qsizetype(d.stream.avail_out);
            put(QByteArrayView(d.buffer.constData(), produced));
            d.entry.compressed += quint64(produced);
        } while (d.stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    } while (left > 0);
}

void ZipWriter::write(QByteArrayView data)
{
    write(data.toByteArray());
}

void ZipWriter::write(QByteArray piece)
{
    if (piece.isEmpty())
        return;
    size_ += quint64(piece.size());
    deflater_->push(std::move(piece));
}

void ZipWriter::endEntry()
{
    deflater_->close();
    if (deflater_->failure)
        std::rethrow_exception(deflater_->failure);
    Entry entry = deflater_->entry;
    entry.size = size_;
    size_ = 0;
    deflater_.reset();
    QByteArray descriptor;
    put32(descriptor, 0x08074b50);
    put32(descriptor, entry.crc);
    // Sizes past 4 GiB take eight bytes each here, as in the zip64 records of the directory.
    if (entry.compressed >= zip64From_ || entry.size >= zip64From_) {
        put64(descriptor, entry.compressed);
        put64(descriptor, entry.size);
    } else {
        put32(descriptor, quint32(entry.compressed));
        put32(descriptor, quint32(entry.size));
    }
    put(descriptor);
    entries_.append(entry);
}

void ZipWriter::finish()
{
    QByteArray directory;
    for (const Entry& entry : entries_) {
        // What does not fit in four bytes goes to the entry's zip64 field, in this order.
        QByteArray zip64;
        Entry shown = entry;
        if (entry.size >= zip64From_) {
            put64(zip64, entry.size);
            shown.size = kMaxed;
        }
        if (entry.compressed >= zip64From_) {
            put64(zip64, entry.compressed);
            shown.compressed = kMaxed;
        }
        quint64 offset = entry.offset;
        if (entry.offset >= zip64From_) {
            put64(zip64, entry.offset);
            offset = kMaxed;
        }
        put32(directory, 0x02014b50);
        put16(directory, zip64.isEmpty() ? kVersion : kVersionZip64); // made by
        const qsizetype needed = directory.size();
        putEntryFields(directory, shown, true);
        if (!zip64.isEmpty())
            qToLittleEndian(kVersionZip64, directory.data() + needed);
        put16(directory, quint16(zip64.isEmpty() ? 0 : 4 + zip64.size())); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, quint32(offset));
        directory.append(entry.name);
        if (!zip64.isEmpty()) {
            put16(directory, 0x0001);
            put16(directory, quint16(zip64.size()));
            directory.append(zip64);
        }
    }
    const quint64 directoryOffset = written_;
    const quint64 directorySize = quint64(directory.size());
    const bool zip64End = directoryOffset >= zip64From_ || directorySize >= zip64From_ ||
                          entries_.size() >= 0xFFFF;
    if (zip64End) {
        // The zip64 end record and its locator, before the end record that points to them.
        const quint64 recordOffset = directoryOffset + directorySize;
        put32(directory, 0x06064b50);
        put64(directory, 44); // the record's size after this field
        put16(directory, kVersionZip64);
        put16(directory, kVersionZip64);
        put32(directory, 0);
        put32(directory, 0);
        put64(directory, quint64(entries_.size()));
        put64(directory, quint64(entries_.size()));
        put64(directory, directorySize);
        put64(directory, directoryOffset);
        put32(directory, 0x07064b50);
        put32(directory, 0);
        put64(directory, recordOffset);
        put32(directory, 1);
    }
    const quint16 count = zip64End ? 0xFFFF : quint16(entries_.size());
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, count);
    put16(directory, count);
    put32(directory, zip64End ? kMaxed : quint32(directorySize));
    put32(directory, zip64End ? kMaxed : quint32(directoryOffset));
    put16(directory, 0);
    put(directory);
}

} // namespace brevandia
