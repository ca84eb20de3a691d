// ChangeHistory::describe over any journal row (a register may have been edited by hand): any
// table and action, any text (JSON or not) before and after; never a crash, and the words grow
// at most in step with the row's texts, so a short value never turns into a long text.
#include "FuzzInput.h"
#include "data/readers/ChangeHistory.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the table and the second the action, among those the journal
    // writes or any text of the input's first line.
    static const QStringList tables{
        QStringLiteral("TabellaRend"),          QStringLiteral("TabellaRIA"),
        QStringLiteral("TabellaRIAdettagli"),   QStringLiteral("TabellaSpese"),
        QStringLiteral("TabellaCategoriaSpesa"), QStringLiteral("TabellaAssociazione"),
        QStringLiteral("Registro")};
    static const QStringList actions{QStringLiteral("Inserimento"), QStringLiteral("Modifica"),
                                     QStringLiteral("Eliminazione"), QStringLiteral("Ripristino")};
    const QList<QString> parts = fuzz::fields(data + 2, size - 2, 3);
    const qsizetype tableChoice = data[0] % (tables.size() + 1);
    const qsizetype actionChoice = data[1] % (actions.size() + 1);
    const QString& table = tableChoice < tables.size() ? tables.at(tableChoice) : parts.at(0);
    const QString& action = actionChoice < actions.size() ? actions.at(actionChoice) : parts.at(0);
    const QString& before = parts.at(1);
    const QString& after = parts.at(2);

    const QString words = brevandia::ChangeHistory::describe(table, action, before, after);
    const qsizetype allowed = 512 + table.size() + action.size() + 3 * (before.size() + after.size());
    FUZZ_EXPECT(words.size() <= allowed,
                QStringLiteral("%1 characters for %2 of input: %3")
                    .arg(words.size())
                    .arg(before.size() + after.size())
                    .arg(words.left(300)));
    return 0;
}
