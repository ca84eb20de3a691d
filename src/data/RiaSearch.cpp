#include "data/RiaSearch.h"

#include "data/DateText.h"
#include "data/Sql.h"

#include <QMap>

namespace brevandia::RiaSearch {

namespace {

// A LIKE pattern that holds the words of the text in their order anywhere, whatever blanks
// stand between them; %, _ and the escape itself stand for themselves.
QString containing(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QChar(' ')) {
            escaped += QChar('%');
            continue;
        }
        if (c == QChar('%') || c == QChar('_') || c == QChar('\\'))
            escaped += QChar('\\');
        escaped += c;
    }
    return QChar('%') + escaped + QChar('%');
}

} // namespace

QList<FoundRia> find(const QSqlDatabase& db, const QString& typed)
{
    const QString text = typed.simplified();
    if (text.isEmpty())
        return {};
    // LOWER folds only ASCII letters in SQLite: the patterns are lowered the same way, once
    // with the other letters in small and once in capitals, so that "niccolò" finds
    // "NICCOLÒ" as well as "Niccolò".
    const auto asciiLower = [](const QString& text) {
        QString lowered;
        for (const QChar c : text)
            lowered += c.unicode() < 128 ? c.toLower() : c;
        return containing(lowered);
    };
    const QString small = asciiLower(text.toLower());
    const QString capital = asciiLower(text.toUpper());
    // Not a date: a null that equals no stored date, not even an empty one.
    const std::optional<QString> iso = DateText::toIso(text);
    const QVariant isoDate = iso ? QVariant(*iso) : QVariant(QMetaType::fromType<QString>());

    // One pattern when the text has no letter beyond ASCII: the second would be the same.
    const bool both = small != capital;
    QVariantList values;
    const auto holds = [&](const QString& column) {
        values << small;
        if (!both)
            return QStringLiteral("LOWER(%1) LIKE ? ESCAPE '\\'").arg(column);
        values << capital;
        return QStringLiteral("(LOWER(%1) LIKE ? ESCAPE '\\' OR LOWER(%1) LIKE ? ESCAPE '\\')")
            .arg(column);
    };
    QString sql = QStringLiteral("SELECT r.IDria, r.AnnoRIA, r.TrimID, r.NumRIA, r.DataRIA "
                                 "FROM TabellaRIA r WHERE ") +
                  holds(QStringLiteral("r.NumRIA"));
    values << isoDate;
    sql += QStringLiteral(" OR r.DataRIA = ? OR r.IDria IN (SELECT d.IDria FROM "
                          "TabellaRIAdettagli d WHERE ");
    sql += holds(QStringLiteral("d.CognomeNome")) + QStringLiteral(" OR ");
    sql += holds(QStringLiteral("d.LuogoInterventoComune")) + QStringLiteral(" OR ");
    sql += holds(QStringLiteral("d.Localita")) + QStringLiteral(" OR ");
    sql += holds(QStringLiteral("d.Combo2"));
    sql += QStringLiteral(") ORDER BY r.DataRIA DESC, r.IDria DESC LIMIT %1").arg(kMostFound);
    QSqlQuery query = exec(db, sql, values);
    QList<FoundRia> found;
    QMap<qint64, qsizetype> at;
    while (query.next()) {
        FoundRia ria;
        ria.id = query.value(0).toLongLong();
        ria.year = query.value(1).toString();
        ria.periodNumber = query.value(2).toInt();
        ria.number = query.value(3).toString();
        ria.date = DateText::fromIso(query.value(4).toString());
        at.insert(ria.id, found.size());
        found << ria;
    }
    // What each RIA found was about, from its volunteers' rows, read once for all of them.
    for (auto it = at.cbegin(); it != at.cend(); ++it) {
        QSqlQuery rows = exec(db,
                              QStringLiteral("SELECT CognomeNome, Combo2, LuogoInterventoComune, "
                                             "Localita FROM TabellaRIAdettagli WHERE IDria = ? "
                                             "ORDER BY ID"),
                              {it.key()});
        FoundRia& ria = found[it.value()];
        QStringList names;
        while (rows.next()) {
            if (const QString name = rows.value(0).toString().trimmed(); !name.isEmpty())
                names << name;
            if (ria.type.isEmpty())
                ria.type = rows.value(1).toString().trimmed();
            if (ria.place.isEmpty()) {
                ria.place = rows.value(2).toString().trimmed();
                if (ria.place.isEmpty())
                    ria.place = rows.value(3).toString().trimmed();
            }
        }
        ria.volunteers = names.join(QStringLiteral(", "));
    }
    return found;
}

} // namespace brevandia::RiaSearch
