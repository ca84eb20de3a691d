#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace brevandia {

// A zip archive written front to back as its entries come, with Qt and zlib alone since Qt keeps
// its own zip writer private. An entry is stored (the OpenDocument "mimetype", which must come
// first uncompressed) or deflated and streamed: its sizes and CRC follow the data (a data
// descriptor), so no entry is ever held whole. Without zip64 an archive stops at 4 GiB: past it
// the writer throws Failure rather than write a broken file.
class ZipWriter
{
public:
    using Output = std::function<void(QByteArrayView)>;

    explicit ZipWriter(Output out);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addStored(const QString& name, const QByteArray& data);
    void beginDeflated(const QString& name);
    void write(QByteArrayView data);
    // The same, the piece handed over rather than copied.
    void write(QByteArray piece);
    void endEntry();
    // The central directory: the archive is whole only after it.
    void finish();

private:
    struct Entry
    {
        QByteArray name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    struct Deflater;

    // The fields a local header and the central directory share, from the version needed to
    // the name's length; CRC and sizes zero where they follow the data.
    static void putEntryFields(QByteArray& out, const Entry& entry, bool sizesHere);
    static QByteArray localHeader(const Entry& entry);

    void put(QByteArrayView bytes);
    void deflateAll(QByteArrayView data, bool last);

    Output out_;
    quint64 written_ = 0;
    quint64 size_ = 0; // of the deflated entry so far, before compression
    QList<Entry> entries_;
    std::unique_ptr<Deflater> deflater_;
};

} // namespace brevandia
