#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace brevandia {

// An append-only list of entries made tamper-evident: each entry's hash is the SHA-256 of the
// previous entry's hash and of the entry's own canonical form, so changing any column of any
// entry (or removing or reordering entries) changes every hash after it. The registers of
// volunteers and of changes keep one chain each.
namespace HashChain {

// The hash that the first entry of a chain follows: 64 zeros.
QString startHash();

// The canonical form of an entry's values: each value as its kind and its text with the text's
// length in bytes, so that no two different lists of values share a form ("ab","c" and
// "a","bc" differ; a NULL differs from an empty text). Numbers are written as integers when
// whole, dates and times in ISO form.
QByteArray canonicalForm(const QVariantList& values);

// Lowercase hex SHA-256 of `previousHash` and the canonical form of `values`.
QString entryHash(const QString& previousHash, const QVariantList& values);

// Where a chain read in order stops matching: the index of the first entry whose stored hash is
// not the one its values and its predecessor give, or -1 when every entry matches. `values(i)`
// and `storedHash(i)` read entry i.
template <class ValuesOf, class HashOf>
int firstMismatch(int count, ValuesOf values, HashOf storedHash)
{
    QString previous = startHash();
    for (int i = 0; i < count; ++i) {
        const QString stored = storedHash(i);
        if (entryHash(previous, values(i)) != stored)
            return i;
        previous = stored;
    }
    return -1;
}

} // namespace HashChain

} // namespace brevandia
