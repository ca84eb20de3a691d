#include "data/readers/RiaSearch.h"

#include "data/values/DateText.h"
#include "data/engine/Dialect.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace brevandia::RiaSearch {

namespace {

// How far the texts of one trigram are counted when choosing the rarest to read.
constexpr int kTrigramCountBound = 5000;

// A LIKE pattern for LOWER(text) that every text holding the folded words in their order
// matches: a letter beyond ASCII stands as "any one character", since LOWER folds only ASCII
// in SQLite. The texts it finds are then compared exactly.
QString widerPattern(const QString& folded)
{
    QString pattern(QChar('%'));
    for (const char32_t c : folded.toUcs4()) {
        if (c == U' ')
            pattern += QChar('%');
        else if (c >= 128)
            pattern += QChar('_');
        else {
            if (c == U'%' || c == U'_' || c == U'\\')
                pattern += QChar('\\');
            pattern += QChar(char16_t(c));
        }
    }
    return pattern + QChar('%');
}

// Whether `text`, folded, holds the words one after the other, anything between them.
bool holdsInOrder(const QString& text, const QStringList& words)
{
    const QString folded = text.toCaseFolded();
    qsizetype from = 0;
    for (const QString& word : words) {
        const qsizetype at = folded.indexOf(word, from);
        if (at < 0)
            return false;
        from = at + word.size();
    }
    return true;
}

// The trigrams of the words that TrigrammiRicerca can answer: three characters in a row of one
// word, each an ASCII character, as the register keeps them (SQL lowers ASCII letters alone; a
// folded word's ASCII letters are small already). Another letter may stand in a stored text as
// any of its capitals or small forms, so the trigrams holding one are left to the comparison.
QStringList asciiTrigrams(const QStringList& words)
{
    QStringList trigrams;
    for (const QString& word : words) {
        const QList<uint> letters = word.toUcs4();
        for (qsizetype at = 0; at + 3 <= letters.size(); ++at) {
            if (letters[at] >= 128 || letters[at + 1] >= 128 || letters[at + 2] >= 128)
                continue;
            QString trigram; // ASCII characters: one UTF-16 unit each
            for (qsizetype k = at; k < at + 3; ++k)
                trigram += QChar(char16_t(letters[k]));
            if (!trigrams.contains(trigram))
                trigrams << trigram;
        }
    }
    return trigrams;
}

// The distinct texts (Testo, RIA) that may hold the folded words: LOWER(Testo) LIKE `pattern`,
// read from the texts that hold the rarest of the words' trigrams (and the texts too long to
// have trigrams, by their length) when the words have one, else from every text.
QSqlQuery candidateTexts(const QSqlDatabase& db, const QStringList& words, const QString& pattern)
{
    const QStringList trigrams = asciiTrigrams(words);
    if (trigrams.isEmpty())
        return exec(db,
                    QStringLiteral("SELECT Testo, RIA FROM TestiRicerca WHERE LOWER(Testo) LIKE ? "
                                   "ESCAPE '\\'"),
                    {pattern});
    // Each trigram's texts counted up to a bound: the rarest is read, the others need not be
    // counted past it.
    QString rarest;
    qint64 fewest = 0;
    for (const QString& trigram : trigrams) {
        const qint64 bound = rarest.isEmpty() ? kTrigramCountBound : fewest;
        const qint64 count =
            scalar(db,
                   QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM TrigrammiRicerca WHERE "
                                  "Trigramma = ? LIMIT %1) g")
                       .arg(bound),
                   {trigram})
                .toLongLong();
        if (rarest.isEmpty() || count < fewest) {
            rarest = trigram;
            fewest = count;
        }
        if (fewest == 0)
            break;
    }
    return exec(db,
                QStringLiteral("SELECT t.Testo, t.RIA FROM TrigrammiRicerca g JOIN TestiRicerca t "
                               "ON t.Testo = g.Testo WHERE g.Trigramma = ? AND LOWER(t.Testo) "
                               "LIKE ? ESCAPE '\\' UNION ALL SELECT Testo, RIA FROM TestiRicerca "
                               "WHERE length(lower(Testo)) > %1 AND LOWER(Testo) LIKE ? ESCAPE "
                               "'\\'")
                    .arg(SearchTables::kLongestWithTrigrams),
                {rarest, pattern, pattern});
}

} // namespace

QList<FoundRia> find(const QSqlDatabase& db, const QString& typed)
{
    const QString text = typed.simplified();
    if (text.isEmpty())
        return {};
    // Case is set aside by folding every letter, accented capitals too ("CANTÙ" is "cantù"),
    // which SQL's LOWER does not do: the texts that may hold the words are read by their
    // trigrams, then compared here.
    const QString folded = text.toCaseFolded();
    const QStringList words = folded.split(QChar(' '));
    QSqlQuery candidates = candidateTexts(db, words, widerPattern(folded));
    QJsonArray texts;
    double holding = 0; // RIAs holding one of the texts, counted once for each
    while (candidates.next()) {
        const QString candidate = candidates.value(0).toString();
        if (holdsInOrder(candidate, words)) {
            texts.append(candidate);
            holding += candidates.value(1).toDouble();
        }
    }
    // Not a date: a null that equals no stored date, not even an empty one.
    const std::optional<QString> iso = DateText::toIso(text);
    if (texts.isEmpty() && !iso)
        return {};
    const QVariant isoDate = iso ? QVariant(*iso) : QVariant(QMetaType::fromType<QString>());

    // Few RIAs holding the texts: they are read by text, then put in order. Many (a short or
    // common text): the RIAs are asked latest first, and the first kMostFound come soon. The
    // second way asks each RIA about every text; it is chosen when that costs fewer reads.
    const double rias =
        scalar(db, QStringLiteral("SELECT MAX(IDria) FROM TabellaRIA")).toDouble();
    const bool many = !texts.isEmpty() && holding * holding >= double(kMostFound) *
                                                               std::max(rias, 1.0) *
                                                               double(texts.size());
    const QString holds =
        many ? QStringLiteral("EXISTS (SELECT 1 FROM RicercaRIA t WHERE t.IDria = r.IDria AND "
                              "t.Testo IN (%1))")
             : QStringLiteral("r.IDria IN (SELECT t.IDria FROM RicercaRIA t WHERE t.Testo IN (%1))");
    // The RIAs found, latest first, each with its volunteers' rows: one query for the list.
    const QString sql =
        QStringLiteral("SELECT f.IDria, f.AnnoRIA, f.TrimID, f.NumRIA, f.DataRIA, d.CognomeNome, "
                       "d.Combo2, d.LuogoInterventoComune, d.Localita FROM (SELECT r.IDria, "
                       "r.AnnoRIA, r.TrimID, r.NumRIA, r.DataRIA FROM TabellaRIA r WHERE %1 OR "
                       "r.DataRIA = ? ORDER BY r.DataRIA DESC, r.IDria DESC LIMIT %2) f LEFT JOIN "
                       "TabellaRIAdettagli d ON d.IDria = f.IDria ORDER BY f.DataRIA DESC, "
                       "f.IDria DESC, d.ID")
            .arg(holds.arg(Dialect::textsOfJsonArray(db)))
            .arg(kMostFound);
    QSqlQuery query = exec(
        db, sql,
        {QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)), isoDate});
    QList<FoundRia> found;
    QStringList names;
    const auto finish = [&] {
        if (!found.isEmpty())
            found.last().volunteers = names.join(QStringLiteral(", "));
        names.clear();
    };
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (found.isEmpty() || found.last().id != id) {
            finish();
            FoundRia ria;
            ria.id = id;
            ria.year = query.value(1).toString();
            ria.periodNumber = query.value(2).toInt();
            ria.number = query.value(3).toString();
            ria.date = DateText::fromIso(query.value(4).toString());
            found << ria;
        }
        FoundRia& ria = found.last();
        if (const QString name = query.value(5).toString().trimmed(); !name.isEmpty())
            names << name;
        if (ria.type.isEmpty())
            ria.type = query.value(6).toString().trimmed();
        if (ria.place.isEmpty()) {
            ria.place = query.value(7).toString().trimmed();
            if (ria.place.isEmpty())
                ria.place = query.value(8).toString().trimmed();
        }
    }
    finish();
    return found;
}

} // namespace brevandia::RiaSearch
