// The quarterly window files an item under the category its description names: the closest
// likeness wins, and two equally close are told, never one of them picked by chance.
#include "data/readers/CategoryList.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

// Fills one register with six expense categories, some alike, and asks which one a typed
// description means and which stored ones resemble each other. The cases share that register and
// only read it, so their order does not matter. CategoryList::find can end in three ways, a
// category, nothing or a Failure, and the columns `code` and `failureNaming` tell which is
// expected. The order of insertion is part of the data, because the expected messages and groups
// name the IDs 1 to 6.
class CategoryListTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<test::TestRegister> register_;
    // Declared after the register and the folder, so it is destroyed before them.
    std::unique_ptr<RegisterConnection> connection_;

private slots:
    void initTestCase()
    {
        register_ = std::make_unique<test::TestRegister>(dir_.filePath("registro.sqlite"));
        connection_ = RegisterConnection::open(register_->address());
        // As a register kept from before descriptions were kept apart may hold them.
        const QList<std::pair<QString, QString>> categories{
            {"CodiceA8", "Assicurazioni e fideiussioni"},
            {"CodiceF", "assicurazioni e fideiussioni "},
            {"CodiceB1", "Carburante"},
            {"CodiceD", "Pubblicità"},
            {"CodiceA2", "Affitto sede"},
            {"CodiceA3", "Affitto sede"},
        };
        // Inserted in list order into the fresh table: CodiceA8 becomes ID 1, CodiceF ID 2,
        // CodiceA2 ID 5 and CodiceA3 ID 6. Add new categories at the end, or the expected IDs
        // shift.
        for (const auto& [code, description] : categories)
            exec(connection_->database(),
                 "INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria, "
                 "SpeseAnnue) VALUES (?, ?, 0)",
                 {code, description});
    }

    void cleanupTestCase()
    {
        // The connection goes before the register it is open on.
        connection_.reset();
        register_.reset();
    }

    void findPicksTheClosestOrTells_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");          // empty: none found
        QTest::addColumn<QString>("failureNaming"); // empty: no failure
        QTest::newRow("as picked, the first of a pair") << "Assicurazioni e fideiussioni"
                                                        << "CodiceA8" << QString();
        QTest::newRow("as picked, the second of a pair") << "assicurazioni e fideiussioni "
                                                         << "CodiceF" << QString();
        // Equal to no stored text as typed. Without the outer blanks it matches ID 2 letter for
        // letter, while ID 1 differs by its capital A, so CodiceF is closer.
        QTest::newRow("blanks around, one alike") << "  assicurazioni e fideiussioni"
                                                  << "CodiceF" << QString();
        QTest::newRow("other capitals, both alike")
            << "ASSICURAZIONI E FIDEIUSSIONI" << QString()
            << "ID 1 \"Assicurazioni e fideiussioni\" (codice CodiceA8), ID 2 "
               "\"assicurazioni e fideiussioni \" (codice CodiceF)";
        QTest::newRow("other capitals, one alike") << " CARBURANTE"
                                                   << "CodiceB1" << QString();
        // SQLite's own case folding covers ASCII only, so À and à match only if the comparison
        // knows Unicode.
        QTest::newRow("an accented capital") << "PUBBLICITÀ"
                                             << "CodiceD" << QString();
        // An exact match does not settle it when two rows hold the same text. The expected text
        // stops at "ID 6" because the message is searched for it, not compared whole.
        QTest::newRow("stored twice the same")
            << "Affitto sede" << QString() << "ID 5 \"Affitto sede\" (codice CodiceA2), ID 6";
        QTest::newRow("no such category") << "Cancelleria" << QString() << QString();
    }

    void findPicksTheClosestOrTells()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, failureNaming);
        try {
            const std::optional<Category> found =
                CategoryList::find(connection_->database(), typed);
            // Getting here means that find did not throw, which is wrong for a row that names a
            // failure.
            QVERIFY(failureNaming.isEmpty());
            // No category found becomes an empty string, which equals the empty `code` of the last
            // row.
            QCOMPARE(found ? found->CodiceCategoria : QString(), code);
        } catch (const Failure& failure) {
            QVERIFY2(!failureNaming.isEmpty(), qPrintable(failure.description()));
            QVERIFY2(failure.description().contains(failureNaming),
                     qPrintable(failure.description()));
        }
    }

    void lookAlikesAreGroupedByID()
    {
        QList<QList<qint64>> groups;
        for (const QList<Category>& group : lookAlikeCategories(connection_->database())) {
            QList<qint64> ids;
            for (const Category& category : group)
                ids << category.ID;
            groups << ids;
        }
        // IDs 3 and 4 resemble no other category and appear in no group. The order of the groups
        // and of the IDs inside them is checked as well.
        QCOMPARE(groups, (QList<QList<qint64>>{{1, 2}, {5, 6}}));
    }
};

QTEST_GUILESS_MAIN(CategoryListTest)
#include "CategoryListTest.moc"
