/*
 * Fixes how a list of values becomes bytes, how those are hashed into a chain and how a broken
 * chain is found. canonicalForm() must differ for lists that differ, yet agree for values that
 * engines return in different types. entryHash() takes the previous hash together with that form,
 * so entries must be hashed in order, beginning from startHash(). firstMismatch() goes over
 * entries and stored hashes by index and answers with the first that does not fit.
 */
#include "data/values/HashChain.h"

#include <QCryptographicHash>
#include <QTest>

using namespace brevandia;

class HashChainTest : public QObject
{
    Q_OBJECT

private slots:
    // Lists of values that a careless joining would confuse must give different forms.
    void differentListsDifferentForms_data()
    {
        QTest::addColumn<QVariantList>("a");
        QTest::addColumn<QVariantList>("b");
        // Simply joined, both lists would read "abc".
        QTest::newRow("split moved") << QVariantList{"ab", "c"} << QVariantList{"a", "bc"};
        QTest::newRow("null vs empty") << QVariantList{QVariant()} << QVariantList{""};
        QTest::newRow("number vs text") << QVariantList{12} << QVariantList{"12"};
        QTest::newRow("separator inside") << QVariantList{"a;T1:b"} << QVariantList{"a", "b"};
        QTest::newRow("one more empty") << QVariantList{"a"} << QVariantList{"a", ""};
        QTest::newRow("accents") << QVariantList{"Nicolò"} << QVariantList{"Nicolo"};
    }

    void differentListsDifferentForms()
    {
        QFETCH(QVariantList, a);
        QFETCH(QVariantList, b);
        QVERIFY(HashChain::canonicalForm(a) != HashChain::canonicalForm(b));
    }

    // A whole double is the integer it holds, as the engines may hand back either.
    void wholeNumbersAreIntegers()
    {
        QCOMPARE(HashChain::canonicalForm({40.0}), HashChain::canonicalForm({qint64(40)}));
        // A date has the same form as its ISO text, for an engine that returns dates as strings.
        QCOMPARE(HashChain::canonicalForm({QDate(2027, 1, 3)}),
                 HashChain::canonicalForm({QStringLiteral("2027-01-03")}));
    }

    void hashIsSha256OfPreviousAndForm()
    {
        const QVariantList values{QStringLiteral("Rossi Mario"), 3};
        // Built here independently of entryHash(): previous hash, newline, form, then SHA-256 in
        // hex.
        const QByteArray expected =
            QCryptographicHash::hash(HashChain::startHash().toLatin1() + "\n" +
                                         HashChain::canonicalForm(values),
                                     QCryptographicHash::Sha256)
                .toHex();
        QCOMPARE(HashChain::entryHash(HashChain::startHash(), values), QString::fromLatin1(expected));
        // SHA-256 in hex has 64 digits, so the start has the length of any other hash.
        QCOMPARE(HashChain::startHash().size(), 64);
    }

    // A chain of three entries; a change to any one is found at that entry.
    void firstMismatchNamesTheChangedEntry_data()
    {
        QTest::addColumn<int>("changed"); // -1: none
        QTest::addColumn<int>("expected");
        QTest::newRow("sound") << -1 << -1;
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("middle") << 1 << 1;
        QTest::newRow("last") << 2 << 2;
    }

    void firstMismatchNamesTheChangedEntry()
    {
        QFETCH(int, changed);
        QFETCH(int, expected);
        QList<QVariantList> entries{{1, "a"}, {2, "b"}, {3, "c"}};
        QStringList hashes;
        QString previous = HashChain::startHash();
        for (const QVariantList& entry : entries)
            hashes << (previous = HashChain::entryHash(previous, entry));
        // Changed after hashing, so the stored hashes are those of the old values. With 1 changed,
        // entry 0 still fits and entry 1 does not, which gives 1; with no change the answer is -1.
        if (changed >= 0)
            entries[changed][1] = QStringLiteral("x");
        const int found = HashChain::firstMismatch(
            int(entries.size()), [&](int i) { return entries[i]; }, [&](int i) { return hashes[i]; });
        QCOMPARE(found, expected);
    }
};

QTEST_GUILESS_MAIN(HashChainTest)
#include "HashChainTest.moc"
