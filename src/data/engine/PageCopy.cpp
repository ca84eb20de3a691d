#include "data/engine/PageCopy.h"

#include "platform/Failure.h"

#include <QFile>

#include <sqlite3.h>

namespace brevandia {

namespace {

constexpr int kHeaderSize = 100;

QString errorText(sqlite3* db, int code)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    return text.isEmpty() || text == QStringLiteral("not an error")
               ? QString::fromUtf8(sqlite3_errstr(code))
               : text;
}

} // namespace

PageCopy::PageCopy(sqlite3* target, sqlite3* source) : target_(target)
{
    backup_ = sqlite3_backup_init(target, "main", source, "main");
    if (!backup_)
        throw Failure(QStringLiteral("La copia delle pagine non può iniziare: %1")
                          .arg(errorText(target, sqlite3_extended_errcode(target))));
    // No page yet: the step begins the target's exclusive transaction and keeps it.
    const int started = sqlite3_backup_step(backup_, 0);
    if (started != SQLITE_OK && started != SQLITE_DONE) {
        sqlite3_backup_finish(backup_);
        backup_ = nullptr;
        throw Failure(QStringLiteral("Il registro non si può bloccare per la sostituzione: %1")
                          .arg(QString::fromUtf8(sqlite3_errstr(started))));
    }
}

PageCopy::~PageCopy()
{
    if (backup_)
        sqlite3_backup_finish(backup_);
}

QByteArray PageCopy::targetHeader() const
{
    sqlite3_file* file = nullptr;
    QByteArray header(kHeaderSize, '\0');
    if (sqlite3_file_control(target_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods ||
        file->pMethods->xRead(file, header.data(), kHeaderSize, 0) != SQLITE_OK)
        return {};
    return header;
}

int PageCopy::copyAll()
{
    const int stepped = sqlite3_backup_step(backup_, -1);
    const int finished = sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (stepped != SQLITE_DONE) {
        failureText_ = QString::fromUtf8(sqlite3_errstr(stepped));
        return stepped;
    }
    if (finished != SQLITE_OK) {
        failureText_ = errorText(target_, finished);
        return finished;
    }
    return SQLITE_DONE;
}

WithoutJournal::WithoutJournal(sqlite3* target) : target_(target)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(target, "PRAGMA main.journal_mode = OFF", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        off_ = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        "off") == 0;
    sqlite3_finalize(statement);
    if (!off_) {
        putBack();
        throw Failure(QStringLiteral("Il giornale di SQLite del registro non si può escludere: "
                                     "%1")
                          .arg(errorText(target, sqlite3_extended_errcode(target))));
    }
}

WithoutJournal::~WithoutJournal()
{
    putBack();
}

void WithoutJournal::putBack()
{
    sqlite3_exec(target_, "PRAGMA main.journal_mode = DELETE", nullptr, nullptr, nullptr);
    off_ = false;
}

QByteArray fileHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(kHeaderSize);
    return header.size() == kHeaderSize ? header : QByteArray();
}

} // namespace brevandia
