// The statement's figures as TabellaInvii keeps them (JSON text, perhaps edited by hand): any
// text gives figures or a refusal, figures written and read back are equal, and the list of
// differences names each changed figure once, with two different texts, and nothing for equal
// figures.
#include "FuzzInput.h"
#include "statement/StatementFigures.h"

#include <QHash>
#include <QSet>

using brevandia::FigureChange;
using brevandia::StatementFigure;
using brevandia::StatementFigures;

namespace {

void checkRoundTrip(const StatementFigures& figures)
{
    const QByteArray json = brevandia::figuresJson(figures);
    const std::optional<StatementFigures> back = brevandia::figuresFromJson(json);
    FUZZ_EXPECT(back && *back == figures, QString::fromUtf8(json));
}

bool uniqueNames(const StatementFigures& figures)
{
    QSet<QString> names;
    for (const StatementFigure& figure : figures)
        names.insert(figure.name);
    return names.size() == figures.size();
}

QHash<QString, QString> byName(const StatementFigures& figures)
{
    QHash<QString, QString> values;
    for (const StatementFigure& figure : figures)
        values.insert(figure.name, figure.value);
    return values;
}

void checkChanges(const StatementFigures& sent, const StatementFigures& now)
{
    const QList<FigureChange> changes = brevandia::figureChanges(sent, now);
    QSet<QString> named;
    for (const FigureChange& change : changes) {
        FUZZ_EXPECT(change.sent != change.now, change.name);
        FUZZ_EXPECT(!named.contains(change.name), change.name);
        named.insert(change.name);
    }
    FUZZ_EXPECT(brevandia::figureChanges(sent, sent).isEmpty(), QString());
    if (uniqueNames(sent) && uniqueNames(now)) {
        // A name missing on one side counts as an empty text there.
        const QHash<QString, QString> then = byName(sent);
        const QHash<QString, QString> today = byName(now);
        QSet<QString> differ;
        for (const StatementFigure& figure : sent + now)
            if (then.value(figure.name) != today.value(figure.name))
                differ.insert(figure.name);
        FUZZ_EXPECT(differ == named, QString::number(differ.size()) + QStringLiteral(" != ") +
                                         QString::number(named.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<StatementFigures> read = brevandia::figuresFromJson(bytes);
    if (read)
        checkRoundTrip(*read);

    // The text's lines as name and value pairs: figures with any texts.
    const QList<QString> lines = fuzz::text(data, size).split(QChar('\n'));
    StatementFigures written;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        written << StatementFigure{lines.at(i), lines.at(i + 1)};
    checkRoundTrip(written);

    const StatementFigures other = read.value_or(StatementFigures{});
    checkChanges(written, other);
    checkChanges(other, written);
    // The same names with one text changed: the one change listed.
    if (!written.isEmpty() && uniqueNames(written)) {
        StatementFigures changed = written;
        changed.last().value += QChar('1');
        const QList<FigureChange> changes = brevandia::figureChanges(written, changed);
        FUZZ_EXPECT(changes.size() == 1 && changes.first().name == written.last().name &&
                        changes.first().sent == written.last().value &&
                        changes.first().now == changed.last().value,
                    written.last().name);
    }
    return 0;
}
