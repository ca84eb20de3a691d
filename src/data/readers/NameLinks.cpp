/*
 * Ties the names written in the detail rows to people of the register, comparing them by
 * VolunteerRegister::nameKey throughout. Unlinked spellings are first paired with the people they
 * match; those matching nobody are grouped into people to enrol, who are then written and linked
 * in one transaction. The steps hand each other plain lists, and only the last one writes.
 * Labelling people for lists is a separate job that counts the same keys to find shared names.
 */
#include "data/readers/NameLinks.h"

#include "data/engine/Sql.h"
#include "data/values/DateText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace brevandia::NameLinks {

namespace {

// Words that begin a surname of more than one word.
const QSet<QString>& particles()
{
    // Entries are in small letters because the lookup lowers the word first. The forms with an
    // apostrophe count only when a blank follows them: "D' Angelo Mario" needs the entry, while in
    // "D'Angelo Mario" the first word is already the whole surname.
    static const QSet<QString> words{
        QStringLiteral("de"),   QStringLiteral("di"),    QStringLiteral("da"),
        QStringLiteral("del"),  QStringLiteral("della"), QStringLiteral("dello"),
        QStringLiteral("delle"), QStringLiteral("dei"),  QStringLiteral("degli"),
        QStringLiteral("dal"),  QStringLiteral("dalla"), QStringLiteral("dall'"),
        QStringLiteral("d'"),   QStringLiteral("lo"),    QStringLiteral("la"),
        QStringLiteral("li"),   QStringLiteral("le"),    QStringLiteral("van"),
        QStringLiteral("von"),  QStringLiteral("san"),   QStringLiteral("santa"),
        QStringLiteral("mac"),  QStringLiteral("mc")};
    return words;
}

} // namespace

QList<NameProposal> proposals(const QSqlDatabase& db)
{
    // The names and the register from one state of the register.
    const ReadSnapshot snapshot(db);
    QHash<QString, QList<Volunteer>> byName;
    for (const Volunteer& volunteer : VolunteerRegister::current(db))
        byName[VolunteerRegister::nameKey(volunteer.displayName())] << volunteer;
    QList<NameProposal> found;
    // A key held by nobody gives an empty list, which is what newcomers looks for; several people
    // under one key are all kept, so that proposed() declines to choose.
    for (const SpelledName& name : RiaDetailsTable::unlinkedNames(db))
        found << NameProposal{name, byName.value(VolunteerRegister::nameKey(name.spelling))};
    // The spellings of one name side by side, whatever the engine's collation.
    std::stable_sort(found.begin(), found.end(), [](const NameProposal& a, const NameProposal& b) {
        const QString keyA = VolunteerRegister::nameKey(a.name.spelling);
        const QString keyB = VolunteerRegister::nameKey(b.name.spelling);
        return keyA != keyB ? keyA < keyB : a.name.spelling < b.name.spelling;
    });
    return found;
}

QList<NewcomerFromRows> newcomers(const QList<NameProposal>& proposals)
{
    struct Gathered
    {
        NewcomerFromRows newcomer;
        qint64 mostRows = -1;
        QString spelledBest;
    };
    QList<Gathered> gathered;
    // Holds positions in `gathered`, not pointers, since appending may move its elements.
    QHash<QString, qsizetype> byKey;
    for (const NameProposal& proposal : proposals) {
        // A name with several matches is left out too: it belongs to someone already enrolled, and
        // enrolling it again would add a duplicate.
        if (!proposal.matches.isEmpty())
            continue;
        const QString key = VolunteerRegister::nameKey(proposal.name.spelling);
        if (key.isEmpty())
            continue;
        auto at = byKey.constFind(key);
        if (at == byKey.constEnd()) {
            at = byKey.insert(key, gathered.size());
            gathered.append(Gathered{});
        }
        Gathered& person = gathered[*at];
        person.newcomer.spellings << proposal.name.spelling;
        person.newcomer.rows += proposal.name.rows;
        const QString spelled = proposal.name.spelling.simplified();
        // Among spellings of as many rows, one in small letters rather than all capitals.
        const auto shouting = [](const QString& text) { return text == text.toUpper(); };
        // mostRows starts at -1, so the first spelling is taken even with 0 rows. "ROSSI MARIO"
        // with 5 rows gives way to "Rossi Mario" with 5, but not to "Rossi Mario" with 3. When
        // both or neither are all capitals, the lower in string order wins, so the result doesn't
        // depend on the input order.
        const bool better =
            proposal.name.rows > person.mostRows ||
            (proposal.name.rows == person.mostRows &&
             (shouting(person.spelledBest) != shouting(spelled) ? shouting(person.spelledBest)
                                                                : spelled < person.spelledBest));
        if (better) {
            person.mostRows = proposal.name.rows;
            person.spelledBest = spelled;
        }
        QDate& began = person.newcomer.facts.serviceBegan;
        if (proposal.name.first && (!began.isValid() || *proposal.name.first < began))
            began = *proposal.name.first;
    }
    QList<NewcomerFromRows> result;
    for (Gathered& person : gathered) {
        const auto [surname, name] = surnameAndName(person.spelledBest);
        person.newcomer.facts.surname = surname;
        person.newcomer.facts.name = name;
        result << person.newcomer;
    }
    return result;
}

std::pair<QString, QString> surnameAndName(const QString& cognomeNome)
{
    const QStringList words = cognomeNome.simplified().split(QChar(' '), Qt::SkipEmptyParts);
    qsizetype surnameWords = words.isEmpty() ? 0 : 1;
    // Stops before the last word, so that a name is left whenever there are two words or more. "De
    // La Cruz Juan" goes from 1 to 3 surname words and gives "De La Cruz" and "Juan"; a single
    // word is all surname, with an empty name.
    while (surnameWords < words.size() - 1 &&
           particles().contains(words[surnameWords - 1].toLower()))
        ++surnameWords;
    return {words.mid(0, surnameWords).join(QChar(' ')), words.mid(surnameWords).join(QChar(' '))};
}

qint64 enrolAndLink(const QSqlDatabase& db, const QList<NewcomerFromRows>& newcomers)
{
    // Covers the enrolments and the links together: an exception from either leaves before commit,
    // so nobody stays enrolled without their rows linked.
    Transaction transaction(db);
    QList<NameLink> links;
    for (const NewcomerFromRows& newcomer : newcomers) {
        const qint64 person = VolunteerRegister::enrol(db, newcomer.facts);
        for (const QString& spelling : newcomer.spellings)
            links << NameLink{spelling, person};
    }
    const qint64 linked = RiaDetailsTable::link(db, links);
    transaction.commit();
    return linked;
}

QHash<qint64, QString> personLabels(const QList<Volunteer>& everyone, NameHint hint)
{
    QHash<QString, int> holders; // how many people have each name
    for (const Volunteer& volunteer : everyone)
        ++holders[VolunteerRegister::nameKey(volunteer.displayName())];
    QHash<qint64, QString> labels;
    labels.reserve(everyone.size());
    for (const Volunteer& volunteer : everyone) {
        const QString name = volunteer.displayName().simplified();
        QString label = name;
        if (holders.value(VolunteerRegister::nameKey(name)) > 1) {
            const QString code = volunteer.facts.fiscalCode.trimmed();
            // Tested first, so that a label leaving the program never reaches the branches with
            // the fiscal code or birth date. Otherwise a code under 5 characters falls back to the
            // birth date, and without a valid one to the register number.
            if (hint == NameHint::RegisterNumber)
                label = QStringLiteral("%1 (n. %2)").arg(name).arg(volunteer.person);
            else if (code.size() >= 5)
                label = QStringLiteral("%1 (C.F. …%2)").arg(name, code.right(5));
            else if (volunteer.facts.birthDate.isValid())
                label = QStringLiteral("%1 (nato il %2)")
                            .arg(name, DateText::show(volunteer.facts.birthDate));
            else
                label = QStringLiteral("%1 (n. %2)").arg(name).arg(volunteer.person);
        }
        labels.insert(volunteer.person, label);
    }
    return labels;
}

} // namespace brevandia::NameLinks
