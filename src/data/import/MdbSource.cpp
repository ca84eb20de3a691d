/*
 * Reads the user tables of an Access database through libmdb and hands their rows on as canonical
 * texts, or feeds them straight into a new register. The constructor checks the start of the file
 * before libmdb opens it, then keeps the list of tables; later calls look a name up in that list
 * and read the table's definition afresh. Those definitions still share one database handle and
 * its current page. readRows joins two views of a row: libmdb's bound buffers for texts, the
 * stored bytes for the rest. What cannot be read ends in a Failure with an Italian message.
 */
#include "data/import/MdbSource.h"

#include "data/import/JetHeader.h"
#include "data/import/RawValues.h"
#include "platform/Failure.h"

#include <QFile>

// mdbtools.h opens extern "C" before it includes glib, whose C++ templates must come first.
#include <glib.h>
#include <mdbtools.h>

#include <vector>

namespace brevandia::import {

namespace {

// Memo texts longer than this are refused rather than cut (libmdb cuts at its bind size).
constexpr size_t kBindSize = 1 << 20;

// A type without a case of its own falls to Binary, so an unfamiliar column is still listed, and
// readRows gives the size of its values instead of their content.
ColumnKind kindOf(int type)
{
    switch (type) {
    case MDB_TEXT:
    case MDB_MEMO: return ColumnKind::Text;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return ColumnKind::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE: return ColumnKind::Real;
    case MDB_MONEY: return ColumnKind::Currency;
    case MDB_DATETIME: return ColumnKind::DateTime;
    case MDB_BOOL: return ColumnKind::YesNo;
    default: return ColumnKind::Binary;
    }
}

// Owns one table definition and frees it on every way out, a Failure thrown halfway through the
// rows included. Copying is barred because two owners would free the same definition twice.
struct TableDef
{
    MdbTableDef* def = nullptr;
    explicit TableDef(MdbTableDef* table) : def(table) {}
    ~TableDef()
    {
        if (def)
            mdb_free_tabledef(def);
    }
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
};

} // namespace

// Owns the open database. The entries in `tables` belong to libmdb's catalog, so they are valid
// only until mdb_close and are not freed one by one.
struct MdbSource::Handle
{
    MdbHandle* mdb = nullptr;
    QList<MdbCatalogEntry*> tables;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }

    MdbCatalogEntry* entry(const QString& name) const
    {
        // The comparison is exact, case included: callers should pass a name as tables() gives it.
        for (MdbCatalogEntry* entry : tables)
            if (QString::fromUtf8(entry->object_name) == name)
                return entry;
        throw Failure(QStringLiteral("Nel file Access non c'è la tabella %1.").arg(name));
    }

    // Gives each caller a definition of its own, with its own row position and bound columns. The
    // TableDef is made before the checks, so a definition whose columns cannot be read is freed
    // when the Failure leaves.
    std::unique_ptr<TableDef> open(const QString& name) const
    {
        auto table = std::make_unique<TableDef>(mdb_read_table(entry(name)));
        if (!table->def || !mdb_read_columns(table->def))
            throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: la tabella "
                                         "%1 non si può leggere.")
                              .arg(name));
        return table;
    }
};

MdbSource::MdbSource(const QString& path) : handle_(std::make_unique<Handle>()), path_(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString()));
    // 0x200 is the 512 bytes inspectJetHeader asks for; a shorter file simply gives fewer. This
    // must come before mdb_open, so that a refused file does not reach libmdb.
    const QString problem = jetHeaderProblem(inspectJetHeader(file.read(0x200)), path);
    if (!problem.isEmpty())
        throw Failure(problem);
    file.close();

    handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    // A throw from here on still closes the database: handle_ is already built, so its destructor
    // runs although the one of MdbSource does not.
    if (!handle_->mdb || !mdb_read_catalog(handle_->mdb, MDB_TABLE))
        throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: l'elenco "
                                     "delle tabelle di %1 non si può leggere.")
                          .arg(path));
    // Must equal the size readRows allots to its buffers, and be set before a column is bound,
    // since libmdb writes up to this size.
    mdb_set_bind_size(handle_->mdb, kBindSize);
    // The catalog also lists Access's own system tables; leaving them out here keeps them from
    // being reported as tables the register does not know.
    for (unsigned int i = 0; i < handle_->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            handle_->tables.append(entry);
    }
    // libmdb gives a damaged catalog as an empty one: a file with no table holds nothing to
    // bring over, and an empty answer would pass for a sound one.
    if (handle_->tables.isEmpty())
        throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: in %1 non si "
                                     "trova nessuna tabella.")
                          .arg(path));
}

// Defined here, where Handle is a complete type, because unique_ptr needs that to delete it.
MdbSource::~MdbSource() = default;

QStringList MdbSource::tables() const
{
    QStringList names;
    for (MdbCatalogEntry* entry : handle_->tables)
        names << QString::fromUtf8(entry->object_name);
    return names;
}

QList<SourceColumn> MdbSource::columns(const QString& name) const
{
    const auto table = handle_->open(name);
    QList<SourceColumn> result;
    // The place of a column in this list is also its place in a SourceRow: readRows files values
    // by the same index.
    for (unsigned int i = 0; i < table->def->num_cols; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->def->columns, i));
        result.append({QString::fromUtf8(column->name), kindOf(column->col_type)});
    }
    return result;
}

qint64 MdbSource::rowCount(const QString& name) const
{
    // The count the table's definition declares, without reading the rows; readRows holds the rows
    // it reads against this same number.
    return handle_->open(name)->def->num_rows;
}

void MdbSource::readRows(const QString& name,
                         const std::function<void(const SourceRow&)>& row) const
{
    const auto table = handle_->open(name);
    MdbTableDef* def = table->def;
    MdbHandle* mdb = handle_->mdb;
    const unsigned int count = def->num_cols;

    // Texts come through libmdb's bound buffers (it decodes Jet's compressed Unicode to
    // UTF-8); fixed-size values are read from the row's own bytes, away from printf and the
    // locale.
    std::vector<std::vector<char>> buffers(count);
    std::vector<int> lengths(count, 0);
    std::vector<ColumnKind> kinds(count);
    std::vector<int> types(count);
    for (unsigned int i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        types[i] = column->col_type;
        kinds[i] = kindOf(column->col_type);
        if (types[i] == MDB_TEXT || types[i] == MDB_MEMO) {
            // Takes about 1 MB for each text column, once for the whole table; the spare byte
            // leaves room beyond the bind size. libmdb keeps the addresses of the buffer and of
            // its length, so neither vector may be resized after this.
            buffers[i].assign(kBindSize + 1, '\0');
            mdb_bind_column(def, int(i) + 1, buffers[i].data(), &lengths[i]);
        }
    }
    std::vector<MdbField> fields(count);

    mdb_rewind_table(def);
    qint64 read = 0;
    while (mdb_fetch_row(def)) {
        ++read;
        // The row just read is still on the current page: crack it again for its null flags
        // and the place of each value.
        int start = 0;
        size_t size = 0;
        // mdb_fetch_row has already moved cur_row on to the next row, hence the minus one.
        if (mdb_find_row(mdb, int(def->cur_row) - 1, &start, &size) != 0)
            throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: una riga "
                                         "della tabella %1 non si può leggere.")
                              .arg(name));
        // The mask keeps the low 13 bits of `start`, the row's offset in the page; the higher bits
        // are flags and would point outside it.
        const int cracked = mdb_crack_row(def, start & 0x1fff, size, fields.data());
        // Also catches the negative result of a row that cannot be cracked, before a field of it
        // is used.
        if (cracked < int(count))
            throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: una riga "
                                         "della tabella %1 non si può leggere.")
                              .arg(name));
        // Values start as NULL, so a field skipped below stays NULL in its column's place.
        SourceRow values(count);
        for (unsigned int f = 0; f < count; ++f) {
            const MdbField& field = fields[f];
            // Fields are filed by their column number, not by their position `f`, because a row
            // may hold them in another order than the definition lists them.
            const int i = field.colnum;
            if (i < 0 || i >= int(count))
                continue;
            SourceValue& value = values[i];
            // This has to come before the null test below, which would otherwise turn each No into
            // NULL.
            if (types[i] == MDB_BOOL) {
                // A Yes/No keeps its value in the null mask: set means Yes.
                value = SourceValue::of(field.is_null ? QStringLiteral("0") : QStringLiteral("1"));
                continue;
            }
            if (field.is_null)
                continue;
            const auto* bytes = static_cast<const unsigned char*>(field.value);
            const qsizetype length = field.siz;
            if (kinds[i] == ColumnKind::Text) {
                // A text that reaches 1048575 bytes may have been cut at the bind size, so it
                // stops the import. An empty text that is not null passes with length 0 and stays
                // an empty text, distinct from NULL.
                if (size_t(lengths[i]) >= kBindSize - 1)
                    throw Failure(QStringLiteral("Un testo della colonna %1 della tabella %2 è "
                                                 "più lungo di %3 caratteri e non può essere "
                                                 "importato intero.")
                                      .arg(QString::fromUtf8(
                                               static_cast<MdbColumn*>(
                                                   g_ptr_array_index(def->columns, i))->name),
                                           name)
                                      .arg(kBindSize));
                value = SourceValue::of(QString::fromUtf8(buffers[i].data(), lengths[i]));
                continue;
            }
            const QByteArray raw(reinterpret_cast<const char*>(bytes), length);
            std::optional<QString> text;
            switch (types[i]) {
            case MDB_BYTE: text = RawValues::byteText(raw); break;
            case MDB_INT: text = RawValues::int16Text(raw); break;
            case MDB_LONGINT: text = RawValues::int32Text(raw); break;
            case MDB_FLOAT: text = RawValues::singleText(raw); break;
            case MDB_DOUBLE: text = RawValues::doubleText(raw); break;
            case MDB_MONEY: text = RawValues::currencyText(raw); break;
            case MDB_DATETIME: text = RawValues::dateTimeText(raw); break;
            default: text = QStringLiteral("(%1 byte)").arg(length); break;
            }
            // The RawValues functions give nothing for bytes of the wrong size, and dateTimeText
            // also for a date out of range.
            if (!text)
                throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: un "
                                             "valore della tabella %1 non si può leggere.")
                                  .arg(name));
            value = SourceValue::of(*text);
        }
        // The callback must not read from this source itself: the next fetch relies on the current
        // page of the shared handle. It has also received its rows before the count is checked
        // below, so a caller must be able to drop them if this method throws.
        row(values);
    }
    // libmdb ends a table at the first page it cannot read, as if the rows were all there: a
    // count short of the table's own is a damaged file, never a shorter answer.
    if (read != qint64(def->num_rows))
        throw Failure(QStringLiteral("Il file Access è danneggiato o non leggibile: la tabella %1 "
                                     "dichiara %2 righe, ma se ne leggono %3 (provare \"Compatta "
                                     "e ripristina\" in Access).")
                          .arg(name)
                          .arg(qint64(def->num_rows))
                          .arg(read));
}

ImportReport importAccessFile(const QString& mdbPath, const QString& target,
                              const ImportOptions& options, const ImportProgress& progress)
{
    // A file that is refused throws here, before the import of the target begins.
    const MdbSource source(mdbPath);
    return importAccessRegister(source, target, options, progress);
}

} // namespace brevandia::import
