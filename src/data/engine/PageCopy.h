#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_backup;

namespace brevandia {

// SQLite's online backup of every page of `source` over the main database of `target`, as one
// write transaction of the target, taken in two moves: the constructor takes the target's
// exclusive lock (and the source's shared one) without writing a page, so that the caller may
// look at the target as no other program can change it any more; copyAll() writes every page
// and commits. Destroyed before copyAll(), it writes nothing.
class PageCopy
{
public:
    // Throws Failure when the target cannot be locked or the backup cannot start.
    PageCopy(sqlite3* target, sqlite3* source);
    ~PageCopy();
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;

    // The first 100 bytes of the target's file as the drive holds them: the header, whose
    // change counter moves with every commit.
    QByteArray targetHeader() const;

    // Every page in and committed: SQLITE_DONE, or the SQLite code of the failure, whose text
    // failureText() gives. The copy is over either way.
    int copyAll();
    QString failureText() const { return failureText_; }

private:
    sqlite3* target_;
    sqlite3_backup* backup_ = nullptr;
    QString failureText_;
};

// The target's SQLite journal switched off while the object lives (journal_mode=OFF on that
// one connection), then put back as the register keeps it (DELETE). Without the journal a
// commit cut off leaves the file half written: only for a caller that holds its own way back.
class WithoutJournal
{
public:
    explicit WithoutJournal(sqlite3* target);
    ~WithoutJournal();
    WithoutJournal(const WithoutJournal&) = delete;
    WithoutJournal& operator=(const WithoutJournal&) = delete;

    // The journal back before the object ends (for what runs next on the connection).
    void putBack();

private:
    sqlite3* target_;
    bool off_ = false;
};

// The first 100 bytes of a file (a SQLite header), empty when it has fewer.
QByteArray fileHeader(const QString& path);

} // namespace brevandia
