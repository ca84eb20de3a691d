#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

namespace brevandia {

// Reader and writer of a Windows-style INI file, with the results of the Windows profile
// functions: section and key names match without regard to case or blanks around them, the
// first of two equal sections or keys wins, blanks around values are ignored, one pair of
// outer quotes is removed, lines without "=" are skipped, and nothing is a comment. Lines end
// with CRLF, LF or a CR alone; a file saved as UTF-16 with its byte-order mark reads as the
// same text saved as ANSI.
class Cini
{
public:
    QString FileName() const { return fileName_; }
    void setFileName(const QString& name);
    QString ApplicationKey() const { return applicationKey_; }
    void setApplicationKey(const QString& key);

    // The value cleaned for use as a setting: `defaultValue` when the file, section or key is
    // missing; "Error" when that yields nothing; at most 99 characters, trimmed, and only the
    // characters with codes 32 to 126 kept.
    QString GetValue(const QString& key, const QString& defaultValue) const;

    // Reads the file now, once: the reads that follow (GetValue, GetText) answer from what
    // was read, as when they each read the file, until the file name changes or this object
    // writes. For several keys read together.
    void readOnce();

    // The value as UTF-8 text, accented letters kept (texts that are printed, not used as
    // paths); nothing when the file, section or key is missing.
    std::optional<QString> GetText(const QString& key) const;

    // Writes the key into the section, keeping every other line; the file is replaced
    // atomically. False when it cannot be written.
    bool SetValue(const QString& key, const QString& value);
    // The same for a text that GetText reads back: written as UTF-8, accents kept.
    bool SetText(const QString& key, const QString& value);
    // Several texts in one write, each as SetText writes it: the file holds all of them or,
    // when the write fails, is left as it was. Throws Failure saying why (in Italian).
    void SetTexts(const QList<std::pair<QString, QString>>& values);
    // Several values in one write, each as SetValue writes it; throws Failure as SetTexts does.
    void SetValues(const QList<std::pair<QString, QString>>& values);

private:
    void writeValues(const QList<std::pair<QString, QString>>& values, bool utf8);
    // The value's bytes; `wide` tells whether they come from a UTF-16 file (then UTF-8).
    std::optional<QByteArray> rawValue(const QString& key, bool* wide) const;

    struct Held;

    QString fileName_;
    QString applicationKey_;
    std::shared_ptr<const Held> held_;
};

} // namespace brevandia
