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
// descriptor), so no entry is ever held whole. Sizes and offsets from 4 GiB on go to zip64
// records (a year's sheet of millions of rows has an XML past 4 GiB); smaller archives have
// none.
class ZipWriter
{
public:
    using Output = std::function<void(QByteArrayView)>;

    // `zip64From`: the sizes and offsets from which zip64 records are written; lower only to
    // see them in a small archive.
    static constexpr quint64 kZip64From = 0xFFFFFFFFull;
    explicit ZipWriter(Output out, quint64 zip64From = kZip64From);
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
    quint64 zip64From_;
    quint64 written_ = 0;
    quint64 size_ = 0; // of the deflated entry so far, before compression
    QList<Entry> entries_;
    std::unique_ptr<Deflater> deflater_;
};

} // namespace brevandia
