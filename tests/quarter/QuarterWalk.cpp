/*
 * Walks the quarterly and details windows through random but repeatable user actions and checks
 * after each one that register, windows and printed statement still agree. A Walker seeds a
 * register, draws or is handed one action at a time, performs it with simulated mouse and keys,
 * compares table snapshots from before and after, and records what does not fit as violations. The
 * actions it completed can be replayed on the same seed, and a failing list is shortened by
 * replaying parts of it. Expected figures come from separate SQL and arithmetic here, so the
 * program does not judge itself.
 */
#include "QuarterWalk.h"

#include "data/engine/Sql.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/ReadOnlyGrid.h"
#include "quarter/FormAggiorna.h"
#include "report/ReportPreviewWindow.h"
#include "ria/FormDettagliRIA.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <random>

namespace brevandia::test {

namespace {

using Kind = WalkAction::Kind;
using Window = WalkAction::Window;
using Ending = WalkAction::Ending;

// The order matters: a label's position plus one is its period number. Seeding takes
// `kLabels.at(number - 1)`, and checkRegister wants "3 Trimestre", at index 2, to be stored with
// TrimID 3.
const QStringList kLabels{QStringLiteral("1 Trimestre"), QStringLiteral("2 Trimestre"),
                          QStringLiteral("3 Trimestre"), QStringLiteral("4 Trimestre"),
                          QStringLiteral("5 Altro periodo")};

// The categories the register starts with; the last one's code feeds no row of the statement.
struct SeedCategory
{
    const char* code;
    const char* description;
    // Euro cents, as are the other amounts in this code: 120000 is 1.200,00.
    qint64 annualCents;
};
// seedRegister picks from this table with an index from 0 to 3, so a change in the number of
// entries has to be made there too.
const SeedCategory kCategories[] = {{"CodiceA2", "Affitto sede", 120000},
                                    {"CodiceA7", "Telefono e internet", 0},
                                    {"CodiceB3", "Rimborsi di viaggio", 0},
                                    {"CodiceZ", "Varie", 0}};

// The cell of page 2 that each category code fills, as the printed statement lays them out.
const QList<std::pair<QString, QString>> kStatementCells{
    {QStringLiteral("CodiceA2"), QStringLiteral("Label_A2")},
    {QStringLiteral("CodiceA3"), QStringLiteral("Label_A3")},
    {QStringLiteral("CodiceA4"), QStringLiteral("Label_A4")},
    {QStringLiteral("CodiceA5"), QStringLiteral("Label_A5")},
    {QStringLiteral("CodiceA6"), QStringLiteral("Label_A6")},
    {QStringLiteral("CodiceA7"), QStringLiteral("Label_A7")},
    {QStringLiteral("CodiceA8"), QStringLiteral("Label_A8")},
    {QStringLiteral("CodiceB1"), QStringLiteral("Label_B1")},
    {QStringLiteral("CodiceB2"), QStringLiteral("Label_B2")},
    {QStringLiteral("CodiceB3"), QStringLiteral("Label40")},
    {QStringLiteral("CodiceD"), QStringLiteral("Label_D")},
    {QStringLiteral("CodiceF"), QStringLiteral("Label_F")}};

// Stands for SQL NULL in the snapshots, which keeps it apart from an empty text. TableRows::at
// also returns it for an unknown row or column, so the two cases look the same to a caller.
const QString kNull = QStringLiteral("<null>");

// Cents as the windows and the statement show them: 1.234,50 and -0,05.
QString euro(qint64 cents)
{
    // The negation is done on the unsigned value because the lowest qint64 has no positive
    // counterpart in the signed type.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    QString whole = QString::number(magnitude / 100);
    // The dots go in from the right, so an insertion does not shift the positions still to come.
    // For 123456789 cents the whole part is "1234567": a dot at 4 gives "1234.567", then one at 1
    // gives "1.234.567".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar('.'));
    const QString text =
        whole + QChar(',') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
    return cents < 0 ? QChar('-') + text : text;
}

// Minutes since midnight of a time typed as H:mm, H.mm or H:mm:ss; nothing for anything else.
std::optional<int> minuteOfDay(const QString& text)
{
    // Colon and dot both separate, so "08.30" gives 8 * 60 + 30 = 510. "8" has a single part and
    // "25:00" has an hour past 23, so both give nothing.
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("[:.]")));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    QList<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 2)
            return std::nullopt;
        numbers << value;
    }
    // The hour may have one digit, but minutes and seconds need two: "8:05" is a time, "8:5" is
    // not. Seconds are checked for range and then dropped from the result.
    if (parts.at(1).size() != 2 || (parts.size() == 3 && parts.at(2).size() != 2))
        return std::nullopt;
    if (numbers.at(0) > 23 || numbers.at(1) > 59 || (numbers.size() == 3 && numbers.at(2) > 59))
        return std::nullopt;
    return numbers.at(0) * 60 + numbers.at(1);
}

// The association's rule, written out again: 40 euros from six hours of service, below that
// 40/6 euros an hour, an hour counted from its 30th minute; an end before the start is past
// midnight; times that are not times give nothing.
qint64 refundCents(const QString& start, const QString& end)
{
    // 22:00 to 1:30 is 90 - 1320 = -1230 minutes, and adding a day makes 210, which is 3 hours and
    // 30 minutes. The 30th minute makes it 4 paid hours, and (4 * 8000 + 6) / 12 gives 2667 cents.
    const std::optional<int> from = minuteOfDay(start);
    const std::optional<int> to = minuteOfDay(end);
    if (!from || !to)
        return 0;
    int minutes = *to - *from;
    // Only a negative difference crosses midnight. Equal start and end stay at 0 minutes and pay
    // nothing, not a full day.
    if (minutes < 0)
        minutes += 1440;
    if (minutes >= 360)
        return 4000;
    // From 5 hours 30 minutes on, this already counts six hours, and 48006 / 12 gives 4000, the
    // same as the flat sum above, so the two rules meet without a step.
    const int paidHours = minutes / 60 + (minutes % 60 >= 30 ? 1 : 0);
    // 8000 / 12 equals 4000 / 6 cents. Adding 6, half the divisor, before the whole-number
    // division rounds to the nearest cent: one hour gives 8006 / 12 = 667 and two hours 16006 / 12
    // = 1333.
    return (paidHours * 8000 + 6) / 12; // 40/6 euros an hour, to the nearest cent
}

// Messages must not bring line breaks of their own into the step log, where a line break separates
// entries. The dots come on top of `length`, so a cut text is up to three characters longer than
// it.
QString oneLine(QString text, int length = 110)
{
    text.replace(QChar('\r'), QStringLiteral(" / "));
    text.replace(QChar('\n'), QStringLiteral(" / "));
    return text.size() > length ? text.left(length) + QStringLiteral("...") : text;
}

QString quoted(const QString& text)
{
    return QChar('\'') + text + QChar('\'');
}

// Deletes the open windows that `doomed` picks; a window may own others, so each is held by a
// guarded pointer until its turn.
void deleteWindows(const std::function<bool(QWidget*)>& doomed)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (doomed(window))
            windows << window;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // Windows that asked to be deleted later go now as well. Deferred deletes are not sure to be
    // handled by a plain round of event processing, so they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The offscreen platform's notes on what it cannot do (raise a window, grab the keyboard) say
// nothing about the program: they are dropped while a walk runs.
// Other messages go into the log of the step that caused them, as well as out.
QtMessageHandler previousHandler = nullptr;
// A Qt message handler is a plain function with no object of its own, so the walk hands it the
// step log through this global. That allows one Walker at a time. While it is null, messages are
// passed on but not logged.
QStringList* messagesLog = nullptr;
// Kept whole and apart from the log. step() turns them into "sql-message" violations and empties
// the list; messages gathered while the Walker was being built are therefore reported with step 1.
QStringList sqlMessages;
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Returning here keeps the note out of the step log and away from the previous handler too.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (messagesLog)
        messagesLog->append(QStringLiteral("    Qt message: ") + oneLine(message));
    // The register used on a closed connection, or a statement that does not run.
    if (messagesLog && message.startsWith(QLatin1String("QSql")))
        sqlMessages << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Run before and after a print step. A preview left from an earlier print would otherwise be taken
// by checkStatement for a page of the current one.
void deletePreviews()
{
    deleteWindows(
        [](QWidget* w) { return qobject_cast<report::ReportPreviewWindow*>(w) != nullptr; });
}

QString windowName(Window window)
{
    return window == Window::Quarterly ? QStringLiteral("quarterly") : QStringLiteral("details");
}

// The boxes of the walk: every box is recorded in the step's log and answered at once, a
// question as the step says (yes or no), any other box with OK; file and print boxes are
// cancelled. Nothing ever waits for a person.
class WalkDialogs final : public Dialogs
{
public:
    bool yes = true;            // the step's answer to questions
    QStringList* log = nullptr; // the step's log
    // Counts the boxes that go through `message`, not the input, file or print boxes or the beeps.
    // step() compares it with `boxesBefore_` to learn whether a print explained itself.
    int boxes = 0;              // boxes shown so far

    Answer message(const QString& text, const QString& title, Icon, Buttons buttons) override
    {
        ++boxes;
        // A box with a lone OK button is no question, so it gets Ok even in a step whose answer to
        // questions is no.
        if (buttons == Buttons::Ok) {
            note(QStringLiteral("box %1: \"%2\" -> answer Ok").arg(title, oneLine(text)));
            return Answer::Ok;
        }
        note(
            QStringLiteral("question %1: \"%2\" -> answer %3")
                .arg(title, oneLine(text), yes ? QStringLiteral("Ok") : QStringLiteral("Annulla")));
        return yes ? Answer::Ok : Answer::Cancel;
    }
    std::optional<QString> input(const QString& title, const QString& prompt, QPoint,
                                 const QString&) override
    {
        note(QStringLiteral("input box %1: \"%2\" -> Annulla").arg(title, oneLine(prompt)));
        return std::nullopt;
    }
    void beep() override { note(QStringLiteral("beep")); }
    std::optional<QString> saveFileName(const QString& title, const QString&,
                                        const QString&) override
    {
        note(QStringLiteral("save box %1 -> Annulla").arg(title));
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString& title, const QString&,
                                        const QString&) override
    {
        note(QStringLiteral("open box %1 -> Annulla").arg(title));
        return std::nullopt;
    }
    bool choosePrinter(QPrinter&, const QString& title) override
    {
        note(QStringLiteral("print box %1 -> Annulla").arg(title));
        return false;
    }

private:
    void note(const QString& line)
    {
        // The log is attached while a step performs its action. A box shown at another time is
        // still counted and answered, but not written down.
        if (log)
            log->append(QStringLiteral("    ") + line);
    }
};

// The rows of one table, each as its column texts, by key; NULL kept apart from ''.
struct TableRows
{
    QStringList columns; // lower case: the server folds unquoted names
    // Ordered by key, so the lists that diff() builds, and the messages made from them, come out
    // in ascending order of key.
    QMap<qint64, QStringList> rows;

    QString at(qint64 id, const QString& column) const
    {
        // The name is lowered because `columns` holds lower case; callers can then write it as the
        // tables declare it, such as "AnnoRIA".
        const qsizetype index = columns.indexOf(column.toLower());
        const auto row = rows.constFind(id);
        if (index < 0 || row == rows.constEnd())
            return kNull;
        return row->at(index);
    }
};

// The register at one moment, as far as a step may write it. Walker keeps the last one and
// compares the next with it, so whatever changed in between is put down to that step.
struct Snapshot
{
    TableRows periods, rias, details, items;
};

struct Changes
{
    QList<qint64> added, removed, changed;
};

// Rows are matched by key alone. A row that keeps its key but differs in the text of any column is
// "changed", a NULL turned into an empty text included; a row stored again under a new key shows
// as one removed and one added.
Changes diff(const TableRows& before, const TableRows& after)
{
    Changes changes;
    for (auto row = after.rows.constBegin(); row != after.rows.constEnd(); ++row) {
        const auto old = before.rows.constFind(row.key());
        if (old == before.rows.constEnd())
            changes.added << row.key();
        else if (*old != row.value())
            changes.changed << row.key();
    }
    for (auto row = before.rows.constBegin(); row != before.rows.constEnd(); ++row)
        if (!after.rows.contains(row.key()))
            changes.removed << row.key();
    return changes;
}

// What a step did to each of the four tables.
struct StepChanges
{
    Changes periods, rias, details, items;

    // checkTablesWritten goes through this list beside an array of permissions in the same order,
    // so the two must be kept in step. The pointers lead into this object, and the list must not
    // outlive it.
    QList<std::pair<const char*, const Changes*>> tables() const
    {
        return {{"TabellaRend", &periods},
                {"TabellaRIA", &rias},
                {"TabellaRIAdettagli", &details},
                {"TabellaSpese", &items}};
    }
};

// The period whose key the quarterly window holds in Text_Index, as the register has it.
struct LoadedPeriod
{
    // True when the text was a number and the register has a period with that key. The year,
    // number and label are filled in that case alone, so look at this before using them.
    bool ok = false;
    qint64 id = 0;
    // `number` is the period's TrimID as text, because it is compared with snapshot values, which
    // are texts as well.
    QString year, number, label;

    QString name() const
    {
        return ok ? QStringLiteral("period %1 (%2 %3)").arg(QString::number(id), year, label)
                  : QStringLiteral("no period loaded");
    }
};

LoadedPeriod loadedPeriod(const Snapshot& snapshot, const QString& index)
{
    LoadedPeriod period;
    period.id = index.trimmed().toLongLong(&period.ok);
    // A key that the register does not hold counts as no loaded period, for instance after the row
    // was deleted. checkQuarterly tells this case from an empty box by looking at the text itself.
    period.ok = period.ok && snapshot.periods.rows.contains(period.id);
    if (period.ok) {
        period.year = snapshot.periods.at(period.id, QStringLiteral("Anno"));
        period.number = snapshot.periods.at(period.id, QStringLiteral("TrimID"));
        period.label = snapshot.periods.at(period.id, QStringLiteral("Periodo"));
    }
    return period;
}

QString keys(const QList<qint64>& ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

// Which tables a step may write, and how: the writes of the button it clicks.
struct Writes
{
    enum : int { None = 0, Add = 1, Change = 2, Remove = 4 };
    // Flags that checkTablesWritten tests one by one. They start at None, so a button that
    // writesOf does not mention is not allowed to write anything.
    int periods = None, rias = None, details = None, items = None;
};

// Says what a step may write, not what it must: a click that ends in a refused question and writes
// nothing is in order. Typing, picking, moving through a grid, opening and closing get no
// permission at all, so any row they touch is reported as an "unasked-change".
Writes writesOf(const WalkAction& action)
{
    Writes writes;
    if (action.kind != Kind::Click)
        return writes;
    const QString& b = action.target;
    if (action.window == Window::Details) {
        if (b == QLatin1String("Cmd_Add"))
            writes.details = Writes::Add;
        else if (b == QLatin1String("Cmd_Mod"))
            writes.details = Writes::Change; // the RIA's header is rewritten in all its rows
        else if (b == QLatin1String("Cmd_DelNominativo"))
            writes.details = Writes::Remove;
        return writes;
    }
    // Moving a period with Com_ModTrim may change its RIAs and items, which carry its year and
    // number, but not the volunteer rows: these name the period by its key, which the move leaves
    // alone. Deleting the period may remove rows from all four tables.
    if (b == QLatin1String("Com_AddTrim"))
        writes.periods = Writes::Add;
    else if (b == QLatin1String("Com_ModTrim"))
        writes.periods = writes.rias = writes.items = Writes::Change; // a move takes its rows
    else if (b == QLatin1String("Com_DelTrim"))
        writes.periods = writes.rias = writes.details = writes.items = Writes::Remove;
    else if (b == QLatin1String("Com_AddRIA"))
        writes.rias = Writes::Add;
    else if (b == QLatin1String("Com_ModRIA"))
        writes.rias = Writes::Change;
    else if (b == QLatin1String("Com_DelRIA"))
        writes.rias = writes.details = Writes::Remove;
    else if (b == QLatin1String("Com_AddSpesa"))
        writes.items = Writes::Add;
    else if (b == QLatin1String("Com_ModSpesa"))
        writes.items = Writes::Change;
    else if (b == QLatin1String("Com_DelSpesa"))
        writes.items = Writes::Remove;
    return writes;
}

// The actions a step may take, each with its weight; one is drawn and only that one is made,
// so that only the drawn action takes numbers from the generator.
class Choices
{
public:
    void add(double weight, std::function<WalkAction()> make)
    {
        // An action with no weight is left out altogether, so it cannot be drawn, not even through
        // the fallback at the end of draw().
        if (weight > 0)
            choices_.append({weight, std::move(make)});
    }
    WalkAction draw(std::mt19937& rng) const
    {
        double total = 0;
        for (const Choice& choice : choices_)
            total += choice.weight;
        // The weights lie end to end on a line from 0 to `total`, and the point drawn falls into
        // one of them. With weights 3 and 1, a point of 3.2 is past the first; 3.2 - 3 = 0.2 is
        // below 1, so the second action is made.
        double at = std::uniform_real_distribution<double>(0, total)(rng);
        for (const Choice& choice : choices_) {
            if (at < choice.weight)
                return choice.make();
            at -= choice.weight;
        }
        // Repeated subtraction can round so that the point falls just past the end; the last
        // action then takes it. The list must not be empty. Walker::draw sees to that: it adds
        // opening the quarterly window when there is none, and closing it when there is one.
        return choices_.last().make();
    }

private:
    struct Choice
    {
        double weight;
        std::function<WalkAction()> make;
    };
    QList<Choice> choices_;
};

WalkAction simple(Kind kind, Window window, const char* target, int index = 0)
{
    WalkAction a;
    a.kind = kind;
    a.window = window;
    a.target = QLatin1String(target);
    a.index = index;
    return a;
}

WalkAction typing(Window window, const char* target, const QString& text, bool selectAll,
                  Ending ending)
{
    WalkAction a = simple(Kind::Type, window, target);
    a.text = text;
    a.selectAll = selectAll;
    a.ending = ending;
    return a;
}

// What the windows held before a step: the loaded period and the rows selected.
struct Before
{
    QString loaded;                   // Text_Index of the quarterly window, empty when none
    QSet<qint64> rias;                // Text_IDria and the highlighted RIA row
    QSet<qint64> items;               // Text_IDspesa and the highlighted item row
    QSet<qint64> volunteers;          // Text_ID of the details window and its highlighted row
    std::optional<qint64> detailsRia; // the RIA of the open details window
};

// One walk on its own register. The constructor seeds it, opens the quarterly window and runs the
// checks as step 0; step() may then be called as often as wanted, and the destructor closes the
// windows and puts the message handler back. Because that handler is global, two Walkers must not
// be alive together.
class Walker
{
public:
    Walker(unsigned seed, const WalkOptions& options)
        : options_(options), rng_(seed), context_{QString(), dialogs_, folder_.clock,
                                                  folder_.windows, folder_.reportData}
    {
        // The list is global and may still hold messages that came after the last step of an
        // earlier walk.
        sqlMessages.clear();
        previousHandler = qInstallMessageHandler(quietPlatform);
        messagesLog = &stepLog_;
        context_.programFolder = folder_.path();
        result_.seed = seed;
        seedRegister(seed);
        // The seeded register has to pass the same checks as any later state. Otherwise the first
        // step would be blamed for something that was there before it.
        snapshot_ = takeSnapshot();
        checkRegister(0);
        openQuarterly();
        settle();
        checkWindows(0);
    }

    ~Walker()
    {
        // Closed as a person closes them (a window deleted outright would still be handling
        // the focus leaving its boxes after its connection is gone), then deleted.
        messagesLog = nullptr;
        for (QWidget* window :
             {static_cast<QWidget*>(details()), static_cast<QWidget*>(quarterly())})
            if (window)
                window->close();
        deleteWindows([](QWidget* w) {
            return qobject_cast<FormDettagliRIA*>(w) || qobject_cast<FormAggiorna*>(w) ||
                   qobject_cast<report::ReportPreviewWindow*>(w);
        });
        // Put back after the windows are gone, so that the platform's notes are still dropped
        // while they close.
        qInstallMessageHandler(previousHandler);
        messagesLog = nullptr;
    }

    WalkResult& result() { return result_; }
    // Asked between steps: the step that finds a violation still runs its remaining checks, so
    // several violations can carry the same step number. A violation at step 0 ends the walk
    // before the first action.
    bool stopped() const { return options_.stopAtFirst && !result_.violations.isEmpty(); }

    WalkAction draw();
    void step(const WalkAction& action);

private:
    // Set-up.
    void seedRegister(unsigned seed);
    void openQuarterly();

    // Finding the windows and their controls.
    FormAggiorna* quarterly() const;
    QList<FormDettagliRIA*> detailsWindows() const;
    FormDettagliRIA* details() const;
    QWidget* windowOf(Window window) const;
    // Null when the window is not open, when it has no control of that name and when the control
    // is of another type. Callers have to allow for each of these.
    template <class T> T* control(Window window, const QString& name) const
    {
        QWidget* top = windowOf(window);
        return top ? top->findChild<T*>(name) : nullptr;
    }
    QString textOf(Window window, const QString& name) const;
    // Qt reports a child as disabled when its window is, and as not visible when its frame is
    // hidden, so this also covers a quarterly window blocked behind the details window and the
    // controls of a hidden frame.
    static bool usable(const QWidget* widget)
    {
        return widget && widget->isVisible() && widget->isEnabled();
    }
    void activate(QWidget* window);
    void settle();

    // Performing the actions.
    // Performs the action; a pick or a row click is completed with the entry or the row's
    // identifier it reached, so that a replay reaches the same one.
    QString perform(WalkAction& action);
    QString type(const WalkAction& action);
    QString pick(WalkAction& action);
    QString clickRow(WalkAction& action);
    QString arrowKey(const WalkAction& action);
    QString click(const WalkAction& action);
    QString close(const WalkAction& action);
    static QString rowText(const ReadOnlyGrid& grid, int row);

    // Drawing the actions.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // Every call takes numbers from `rng_`, whatever `p` is. The number and order of such calls is
    // part of what a seed means: one more or one fewer changes the rest of the walk for that seed.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    template <class T> const T& oneOf(const QList<T>& list)
    {
        // The list must not be empty, as the range would then run from 0 to -1.
        return list.at(uniform(0, int(list.size()) - 1));
    }
    void drawQuarterly(Choices& choices);
    void drawDetails(Choices& choices);
    WalkAction button(Window window, const char* target)
    {
        WalkAction a = simple(Kind::Click, window, target);
        // Three clicks in four answer questions with yes. The answer is drawn for buttons that may
        // ask nothing too, because the walk does not know beforehand which will.
        a.yes = chance(0.75);
        return a;
    }
    int rowCount(Window window, const QString& grid) const
    {
        const auto* g = control<ReadOnlyGrid>(window, grid);
        return g ? g->rowCount() : 0;
    }
    // Empty, or the 0 an amount box starts with.
    bool blank(Window window, const char* box) const
    {
        // A missing window or control also reads as an empty text and so counts as blank.
        const QString text = textOf(window, QLatin1String(box)).trimmed();
        return text.isEmpty() || text == QLatin1String("0");
    }
    // A row of the quarterly grid highlighted, or its identifier shown in the box.
    bool selected(const QString& grid, const QString& box) const
    {
        // Either sign is enough, since highlight and identifier box can differ. The walk then
        // treats the row as chosen and makes an add less likely.
        const auto* g = control<ReadOnlyGrid>(Window::Quarterly, grid);
        return (g && g->selectedRowIndex() >= 0) ||
               !textOf(Window::Quarterly, box).trimmed().isEmpty();
    }
    // A box of the quarterly window edited away from its column in the highlighted row.
    bool edited(const char* grid, const QList<std::pair<int, const char*>>& boxes) const
    {
        // With no highlighted row there is nothing to compare with, so the boxes count as unedited
        // whatever they hold.
        const auto* g = control<ReadOnlyGrid>(Window::Quarterly, QLatin1String(grid));
        const int row = g ? g->selectedRowIndex() : -1;
        for (const auto& [column, box] : boxes)
            if (row >= 0 && g->cell(row, column) != textOf(Window::Quarterly, QLatin1String(box)))
                return true;
        return false;
    }
    QString yearText();
    QString labelText();
    QString dateText();
    QString timeText();
    Ending ending();

    // Checks.
    Snapshot takeSnapshot();
    TableRows readTable(const QString& table, const QString& key);
    Before captureBefore() const;
    void noteOutcome(const Before& before, const QString& statusBefore, const StepChanges& changes);
    void checkRegister(int step);
    void checkTablesWritten(int step, const WalkAction& action, const StepChanges& changes);
    void checkRowsWritten(int step, const WalkAction& action, const Before& before,
                          const Snapshot& old, const StepChanges& changes);
    QStringList quarterlyRowsWritten(const QString& button, const Before& before,
                                     const Snapshot& old, const StepChanges& changes) const;
    QStringList detailsRowsWritten(const QString& button, const Before& before,
                                   const StepChanges& changes) const;
    void checkWindows(int step);
    void noteMissingControls();
    LoadedPeriod checkQuarterly(int step, bool detailsOpen);
    void checkDetails(int step, const FormDettagliRIA& window, const LoadedPeriod& loaded);
    // `told`: the step showed a box or changed the status line.
    void checkStatement(int step, const Before& before, bool told);
    void violation(int step, const QString& kind, const QString& detail);
    qint64 sumCents(const QString& sql, const QVariantList& values);
    qint64 contributionCents(qint64 periodId);
    qint64 costCents(qint64 periodId);
    QMap<QString, qint64> costCentsByCode(qint64 periodId);
    QSqlQuery query(const QString& sql, const QVariantList& values = {});
    static QSet<qint64> selectedKeys(const ReadOnlyGrid* grid, const QLineEdit* box);

    WalkOptions options_;
    // Used for drawing actions, not for performing them, so a replay takes nothing from it. The
    // generator gives the same numbers everywhere, but the distributions are left to the standard
    // library, so a seed repeats its walk with the same library.
    std::mt19937 rng_;
    // Declared before `dialogs_` and `context_`: members are built in this order, and the context
    // is made from parts of the two.
    TestFolder folder_;
    WalkDialogs dialogs_;
    AppContext context_;
    WalkResult result_;
    Snapshot snapshot_;
    // Lines about the step under way, written by the dialogs and the message handler as well as by
    // the Walker. step() empties it at the start and joins it to the step's entry in the result.
    QStringList stepLog_;
    // Kinds already recorded. In a walk that does not stop at the first violation, a kind is
    // reported once; a broken row would otherwise be reported again after every later step.
    QSet<QString> seenKinds_;
    int boxesBefore_ = 0;
};

// ---------------------------------------------------------------------------------------
// Set-up

void Walker::seedRegister(unsigned seed)
{
    // Seeding has a generator of its own, with another starting value than `rng_`. The walk's
    // draws then do not shift when the seeding takes more or fewer numbers.
    std::mt19937 seeding(seed ^ 0x5eedu);
    const auto between = [&seeding](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(seeding);
    };
    const QSqlDatabase db = folder_.db();
    exec(db, "UPDATE TabellaAssociazione SET RagioneSociale = 'Protezione Civile Prova', "
             "CFAss = '90012345678', IscrRUNTSnum = '12345', RespCognome = 'Rossi', "
             "RespNome = 'Mario', RespCF = 'RSSMRA70A01H501U', RespQualifica = 'Presidente' "
             "WHERE ID = 1");
    for (const SeedCategory& category : kCategories)
        exec(db,
             "INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria, "
             "SpeseAnnue, Note) VALUES (?, ?, ?, '')",
             {QString::fromLatin1(category.code), QString::fromLatin1(category.description),
              category.annualCents});
    const QStringList names{QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna"),
                            QStringLiteral("Verdi Luca"), QStringLiteral("Neri Paola")};
    // Colons and dots are mixed, and some pairs cross midnight. 8:00 to 10:45 is 165 minutes, 2
    // hours and 45, paid as 3 hours: 24006 / 12 = 2000 cents.
    const QStringList starts{QStringLiteral("8:00"), QStringLiteral("07.30"),
                             QStringLiteral("14:15"), QStringLiteral("22:00")};
    const QStringList ends{QStringLiteral("10:45"), QStringLiteral("14:00"),
                           QStringLiteral("16:29"), QStringLiteral("1:30")};
    int riaNumber = 0;
    for (const QString& year : {QStringLiteral("2025"), QStringLiteral("2026")}) {
        // Three of the five period numbers, none twice, put back in order after the shuffle. The
        // two left out in each year are free for the walk to add or to move a period to.
        QList<int> numbers{1, 2, 3, 4, 5};
        std::shuffle(numbers.begin(), numbers.end(), seeding);
        numbers = numbers.mid(0, 3);
        std::sort(numbers.begin(), numbers.end());
        for (const int number : numbers) {
            // The middle month of the quarter: 1 gives 2, 2 gives 5, 3 gives 8 and 4 gives 11.
            // Period 5, which is no quarter, is put in November as well.
            const int month = number <= 4 ? number * 3 - 1 : 11;
            // The last digit follows a fixed 1, so the days run from 10 to 19, which exist in
            // every month and need no padding: 2025-02-17, for example.
            const QString day = QStringLiteral("%1-%2-1%3")
                                    .arg(year)
                                    .arg(month, 2, 10, QChar('0'))
                                    .arg(between(0, 9));
            const qint64 period = insertReturningKey(
                db,
                "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                "RendID",
                {year, number, kLabels.at(number - 1), day,
                 QStringLiteral("Periodo %1 del %2").arg(number).arg(year), 3});
            // The count is drawn once, when the loop starts. It may be 0, so some periods have no
            // RIAs, and the same goes for the volunteers and the items below.
            for (int r = between(0, 3); r > 0; --r) {
                const qint64 ria = insertReturningKey(
                    db,
                    "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
                    "VALUES (?, ?, ?, ?, ?)",
                    "IDria",
                    {year, number, QStringLiteral("%1/%2").arg(++riaNumber).arg(year), day,
                     double(between(1, 9))});
                for (int v = between(0, 3); v > 0; --v) {
                    const QString start = starts.at(between(0, 3));
                    const QString end = ends.at(between(0, 3));
                    // Turns the stored form into the one typed in the windows: 2025-02-17 becomes
                    // 17/02/2025.
                    const QString dayText =
                        day.mid(8, 2) + QChar('/') + day.mid(5, 2) + QChar('/') + year;
                    // TrimID gets the period's key here, while in the RIA and expense tables it is
                    // the number 1 to 5; checkRegister relies on that difference. The
                    // reimbursement comes from refundCents, so the seeded rows obey the rule they
                    // are later checked against.
                    exec(db,
                         "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, "
                         "CognomeNome, DataIniz, OraIniz, DataFine, OraFine, TotaleOre, "
                         "Rimborso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)",
                         {ria, period, day, QStringLiteral("%1/%2").arg(riaNumber).arg(year),
                          names.at(between(0, 3)), dayText, start, dayText, end,
                          refundCents(start, end)});
                }
            }
            for (int i = between(0, 2); i > 0; --i) {
                const SeedCategory& category = kCategories[between(0, 3)];
                // RendID and the pair of year and number both point to the same period, as the
                // "item-period" check demands. The amount lies between 1 cent and 3.000,00.
                exec(db,
                     "INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, "
                     "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', 3)",
                     {year, period, number, day, QString::fromLatin1(category.code),
                      QString::fromLatin1(category.description), between(1, 300000),
                      category.annualCents});
            }
        }
    }
}

void Walker::openQuarterly()
{
    // The form has no parent and the Walker keeps no pointer to it. It is found again among the
    // top-level windows, and the destructor deletes it there if it still exists.
    auto* form = new FormAggiorna(context_);
    form->show();
    form->load();
    activate(form);
}

// ---------------------------------------------------------------------------------------
// Windows and controls

FormAggiorna* Walker::quarterly() const
{
    // Looked up anew at each call, because any action may close or delete the window and a stored
    // pointer would go stale. A hidden window counts as closed.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<FormAggiorna*>(window); form && form->isVisible())
            return form;
    return nullptr;
}

QList<FormDettagliRIA*> Walker::detailsWindows() const
{
    // A list and not one window, so that checkWindows can notice two windows open on the same RIA.
    // The actions themselves go to the first one found.
    QList<FormDettagliRIA*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<FormDettagliRIA*>(window); form && form->isVisible())
            open << form;
    return open;
}

FormDettagliRIA* Walker::details() const
{
    const QList<FormDettagliRIA*> open = detailsWindows();
    return open.isEmpty() ? nullptr : open.first();
}

QWidget* Walker::windowOf(Window window) const
{
    return window == Window::Quarterly ? static_cast<QWidget*>(quarterly())
                                       : static_cast<QWidget*>(details());
}

QString Walker::textOf(Window window, const QString& name) const
{
    // Line edits and labels both have a `text` property, so one read serves the boxes and the
    // status line; a combo has none and is read on its own. A missing window or control gives an
    // empty text, just like an empty box.
    const QWidget* widget = control<QWidget>(window, name);
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return widget ? widget->property("text").toString() : QString();
}

void Walker::activate(QWidget* window)
{
    if (!window || QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    // Activation arrives through the event queue. The wait is limited to five rounds, so a
    // platform that does not activate windows cannot hang the walk.
    for (int i = 0; i < 5 && QApplication::activeWindow() != window; ++i)
        QCoreApplication::processEvents();
}

void Walker::settle()
{
    // Handling one event can post others, and deferred deletes need a push of their own, so
    // several rounds run before the state is looked at.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A list of suggestions left open (the volunteer's name) is dismissed, as a person does
    // before reaching for another control.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup, Qt::Key_Escape);
        stepLog_ << QStringLiteral("    Esc closes the open list");
        QCoreApplication::processEvents();
        // A popup that Esc does not close is closed outright, so that the next action does not
        // start with it still open.
        if (QWidget* still = QApplication::activePopupWidget())
            still->close();
    }
}

// ---------------------------------------------------------------------------------------
// Actions

QString Walker::rowText(const ReadOnlyGrid& grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column)
        cells << grid.cell(row, column);
    return cells.join(QStringLiteral(" | "));
}

QString Walker::type(const WalkAction& a)
{
    QWidget* widget = control<QWidget>(a.window, a.target);
    // Stays null when the control is missing, is of another type or is a combo that cannot be
    // edited. All three are then logged as a box that is not there, and the step does nothing.
    QLineEdit* box = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        box = combo->lineEdit();
    else
        box = qobject_cast<QLineEdit*>(widget);
    QString what = a.text.isEmpty()
                       ? QStringLiteral("clear %1").arg(a.target)
                       : QStringLiteral("type %1 into %2").arg(quoted(a.text), a.target);
    // This part is put together before any key is sent, as it quotes what the box held until then.
    if (!a.text.isEmpty())
        what += a.selectAll
                    ? QStringLiteral(" (all selected first)")
                    : QStringLiteral(" (after %1)").arg(quoted(box ? box->text() : QString()));
    if (a.ending == Ending::Enter)
        what += QStringLiteral(", then Enter");
    else if (a.ending == Ending::Tab)
        what += QStringLiteral(", then Tab");
    if (!box || !usable(box))
        return what + QStringLiteral(": the box is not there or not enabled, nothing happens");
    activate(box->window());
    // The text is entered with a click and single keys, not with setText, so that the window gets
    // the focus changes and edit signals that a person's typing causes.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // An empty text means "clear the box": everything is selected whatever `selectAll` says, and
    // Backspace removes it. Without `selectAll`, End puts the cursor behind the old text and the
    // new one is added to it.
    if (a.selectAll || a.text.isEmpty())
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(box, Qt::Key_End);
    if (a.text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, a.text);
    if (a.ending == Ending::Enter)
        QTest::keyClick(box, Qt::Key_Return);
    else if (a.ending == Ending::Tab)
        QTest::keyClick(box, Qt::Key_Tab);
    return what;
}

QString Walker::pick(WalkAction& a)
{
    auto* combo = control<QComboBox>(a.window, a.target);
    if (!usable(combo) || combo->count() == 0)
        return QStringLiteral("pick %1 in %2: not there, not enabled or empty, nothing happens")
            .arg(a.text.isEmpty() ? QStringLiteral("entry %1").arg(a.index + 1) : quoted(a.text),
                 a.target);
    // A drawn pick has an index and no text, and the index wraps round: 4 in a list of three
    // entries gives 4 % 3 = 1, the second entry. A replayed pick has the text and looks for that
    // entry, wherever it stands now.
    const int index =
        a.text.isEmpty() ? a.index % combo->count() : combo->findText(a.text, Qt::MatchExactly);
    if (index < 0)
        return QStringLiteral("pick %1 in %2: not in the list, nothing happens")
            .arg(quoted(a.text), a.target);
    const QString entry = combo->itemText(index);
    // Completes the action with the entry reached. step() stores this version, which makes a
    // replay independent of the list's order.
    a.text = entry;
    activate(combo->window());
    // Opened with the mouse, the entry clicked in the list.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex item = combo->model()->index(index, combo->modelColumn());
    view->scrollTo(item);
    // A click in the open list lets the combo report the choice as the user's own, with the
    // signals that go with it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    if (view->isVisible())
        combo->hidePopup();
    return QStringLiteral("pick %1 in %2").arg(quoted(entry), a.target);
}

QString Walker::clickRow(WalkAction& a)
{
    auto* grid = control<ReadOnlyGrid>(a.window, a.target);
    if (!usable(grid))
        return QStringLiteral("click row %1 of %2: not enabled, nothing happens")
            .arg(a.index + 1)
            .arg(a.target);
    // With no text the action was drawn, and its index says which row to click. With a text it
    // comes from an earlier walk, and rows may have shifted since, as they do when shrinking
    // leaves steps out.
    if (!a.text.isEmpty()) {
        // A replay clicks the row of the same identifier, wherever it stands now.
        int row = 0;
        while (row < grid->rowCount() && grid->cell(row, 0) != a.text)
            ++row;
        if (row == grid->rowCount())
            return QStringLiteral("click the row of %1 in %2: not listed, nothing happens")
                .arg(a.text, a.target);
        a.index = row;
    }
    if (a.index >= grid->rowCount())
        return QStringLiteral("click row %1 of %2: the grid has %3 rows, nothing happens")
            .arg(a.index + 1)
            .arg(a.target)
            .arg(grid->rowCount());
    // Column 0 holds the row's identifier. It is kept in the action so that a replay finds the
    // same row.
    a.text = grid->cell(a.index, 0);
    activate(grid->window());
    // A hidden column has no area to click, so the first visible one is used. If all the others
    // are hidden, the loop ends on the last column.
    int column = 0;
    while (column < grid->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    const QModelIndex cell = grid->model()->index(a.index, column);
    grid->scrollTo(cell);
    // Read before the click, because the window may reload the grid in answer to it.
    const QString text = rowText(*grid, a.index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    return QStringLiteral("click row %1 of %2 (%3)").arg(a.index + 1).arg(a.target, text);
}

QString Walker::arrowKey(const WalkAction& a)
{
    auto* grid = control<ReadOnlyGrid>(a.window, a.target);
    // The sign of the index gives the direction: negative is up, anything else is down.
    const QString key = a.index < 0 ? QStringLiteral("Up") : QStringLiteral("Down");
    if (!usable(grid))
        return QStringLiteral("press %1 in %2: not enabled, nothing happens").arg(key, a.target);
    activate(grid->window());
    // Focus comes as if by Tab and not by a click, which would itself choose a row before the
    // arrow key does.
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, a.index < 0 ? Qt::Key_Up : Qt::Key_Down);
    const int row = grid->currentRow();
    return QStringLiteral("press %1 in %2 (%3)")
        .arg(key, a.target,
             row >= 0 ? QStringLiteral("row %1: %2").arg(row + 1).arg(rowText(*grid, row))
                      : QStringLiteral("no row"));
}

QString Walker::click(const WalkAction& a)
{
    auto* button = control<QAbstractButton>(a.window, a.target);
    const QString what =
        QStringLiteral("click %1 (questions: %2)")
            .arg(a.target, a.yes ? QStringLiteral("Ok") : QStringLiteral("Annulla"));
    // Such a step still counts and is logged. As writesOf goes by the target alone, the button's
    // permissions apply even though nothing was clicked.
    if (!usable(button))
        return what + QStringLiteral(": not there, hidden or disabled, nothing happens");
    activate(button->window());
    QTest::mouseClick(button, Qt::LeftButton);
    return what;
}

QString Walker::close(const WalkAction& a)
{
    QWidget* window = windowOf(a.window);
    const QString what =
        QStringLiteral("close the %1 window (title bar)").arg(windowName(a.window));
    if (!window)
        return what + QStringLiteral(": it is not open");
    // The window may refuse to close, and the result is not looked at: a window that stays open is
    // simply found open again at the next step.
    window->close();
    return what;
}

// Returns the line for the log and fills in what a pick or a row click reached. When the target is
// missing or disabled nothing happens and the line says so. This keeps a shortened list
// replayable, even where a step's ground has gone with an earlier one.
QString Walker::perform(WalkAction& a)
{
    switch (a.kind) {
    case Kind::OpenQuarterly:
        if (quarterly())
            return QStringLiteral("open the quarterly window: already open, nothing happens");
        openQuarterly();
        return QStringLiteral("open the quarterly window");
    case Kind::Type:
        return type(a);
    case Kind::Pick:
        return pick(a);
    case Kind::ClickRow:
        return clickRow(a);
    case Kind::ArrowKey:
        return arrowKey(a);
    case Kind::Click:
        return click(a);
    case Kind::Close:
        return close(a);
    }
    return QString();
}

// ---------------------------------------------------------------------------------------
// Drawing

QString Walker::yearText()
{
    // 2025 and 2026, the years with seeded periods, are listed twice and come up in a third of the
    // draws each; 2024 and 2027 in a sixth each.
    QStringList years{QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2025"),
                      QStringLiteral("2026"), QStringLiteral("2024"), QStringLiteral("2027")};
    QString year = oneOf(years);
    // Three draws in ten bend the year: a space after it, a space before it, or its last two
    // digits, so "2026" becomes "26". checkRegister then sees to it that no stored year has spaces
    // around it.
    const int shape = uniform(0, 9);
    if (shape == 0)
        year += QChar(' ');
    else if (shape == 1)
        year.prepend(QChar(' '));
    else if (shape == 2)
        year = year.right(2);
    return year;
}

QString Walker::labelText()
{
    static const QStringList odd{QStringLiteral("2 trimestre"), QStringLiteral("3 Trimestre "),
                                 QStringLiteral("5 altro periodo"), QStringLiteral("Trimestre"),
                                 QStringLiteral("4 TRIMESTRE")};
    // Three labels in ten are odd in case, spacing or wording. Whatever was typed, a stored period
    // must carry one of `kLabels` exactly, which the "period-label" check enforces.
    return chance(0.7) ? oneOf(kLabels) : oneOf(odd);
}

QString Walker::dateText()
{
    // About one date in twelve does not exist. The others stay at day 28 or below, so they exist
    // in every month.
    if (chance(0.08))
        return QStringLiteral("31/02/2026");
    return QStringLiteral("%1/%2/%3")
        .arg(uniform(1, 28), 2, 10, QChar('0'))
        .arg(uniform(1, 12), 2, 10, QChar('0'))
        .arg(chance(0.5) ? 2025 : 2026);
}

QString Walker::timeText()
{
    // Among them are "25:00" and "8", which minuteOfDay does not accept. If a volunteer row is
    // stored with one of them, its reimbursement has to be zero.
    static const QStringList times{
        QStringLiteral("8:00"),  QStringLiteral("08.30"), QStringLiteral("7:45"),
        QStringLiteral("9:15"),  QStringLiteral("12:00"), QStringLiteral("13:29"),
        QStringLiteral("14:00"), QStringLiteral("16:40"), QStringLiteral("23:00"),
        QStringLiteral("0:30"),  QStringLiteral("25:00"), QStringLiteral("8")};
    return oneOf(times);
}

Ending Walker::ending()
{
    // Six equal chances, two for each way of ending: Enter, Tab or leaving the cursor in the box.
    const int e = uniform(0, 5);
    return e <= 1 ? Ending::Enter : e <= 3 ? Ending::Tab : Ending::None;
}

void Walker::drawQuarterly(Choices& choices)
{
    constexpr Window Q = Window::Quarterly;
    const auto* category = control<QComboBox>(Q, QStringLiteral("Combo3"));
    // The state is read once and the makers below keep copies of it. They run in the same step,
    // before any action changes the window, so the copies are still right.
    const bool loaded = !textOf(Q, QStringLiteral("Text_Index")).trimmed().isEmpty();
    const bool riaSelected = selected(QStringLiteral("MSFlexGrid1"), QStringLiteral("Text_IDria"));
    const bool itemSelected =
        selected(QStringLiteral("MSFlexGrid2"), QStringLiteral("Text_IDspesa"));
    const int riaRows = rowCount(Q, QStringLiteral("MSFlexGrid1"));
    const int itemRows = rowCount(Q, QStringLiteral("MSFlexGrid2"));

    // The period: years and labels typed or picked.
    // Arguments are drawn one statement at a time: their order is then the same everywhere.
    choices.add(6, [=, this] {
        const QString year = yearText();
        const bool all = chance(0.85);
        return typing(Q, "Combo1", year, all, ending());
    });
    choices.add(4, [=, this] { return simple(Kind::Pick, Q, "Combo1", uniform(0, 3)); });
    choices.add(3, [=, this] {
        const QString label = labelText();
        const bool all = chance(0.9);
        return typing(Q, "Combo2", label, all, ending());
    });
    choices.add(10, [=, this] { return simple(Kind::Pick, Q, "Combo2", uniform(0, 4)); });

    // The grids, by mouse and by keyboard.
    choices.add(riaRows ? 9 : 1, [=, this] {
        // With no rows the index is 0, and clickRow then reports that nothing happened. The small
        // weight keeps that case in the walk.
        return simple(Kind::ClickRow, Q, "MSFlexGrid1", uniform(0, std::max(0, riaRows - 1)));
    });
    choices.add(3, [=, this] { return simple(Kind::ArrowKey, Q, "MSFlexGrid1", chance(0.6) ? 1 : -1); });
    choices.add(itemRows ? 6 : 1, [=, this] {
        return simple(Kind::ClickRow, Q, "MSFlexGrid2", uniform(0, std::max(0, itemRows - 1)));
    });
    choices.add(2, [=, this] { return simple(Kind::ArrowKey, Q, "MSFlexGrid2", chance(0.6) ? 1 : -1); });

    // The boxes of a RIA and of an item; one still empty draws the hand more than one filled.
    choices.add(blank(Q, "Text_NumRIA") ? 6 : 2, [=, this] {
        // Numbers such as "7/W" cannot be confused with the seeded ones, which look like "7/2025".
        // The same number may be drawn twice.
        return typing(Q, "Text_NumRIA", QStringLiteral("%1/W").arg(uniform(1, 30)), true,
                      Ending::None);
    });
    choices.add(blank(Q, "Text_DataRIA") ? 5 : 1, [=, this] {
        const QString date = dateText();
        return typing(Q, "Text_DataRIA", date, true, ending());
    });
    choices.add(blank(Q, "Text_Ore") ? 4 : 1, [=, this] {
        static const QStringList hours{QStringLiteral("3"), QStringLiteral("4,5"),
                                       QStringLiteral("8"), QStringLiteral("2"),
                                       QStringLiteral("6"), QStringLiteral("x")};
        return typing(Q, "Text_Ore", oneOf(hours), true, Ending::None);
    });
    choices.add(category && category->currentText().isEmpty() ? 6 : 2,
                [=, this] { return simple(Kind::Pick, Q, "Combo3", uniform(0, 3)); });
    choices.add(1, [=, this] {
        static const QStringList texts{QStringLiteral("Telefono e internet"),
                                       QStringLiteral("affitto sede"), QStringLiteral("Nessuna")};
        const QString text = oneOf(texts);
        return typing(Q, "Combo3", text, true, ending());
    });
    choices.add(blank(Q, "Text_ImpSpesa") ? 5 : 1, [=, this] {
        static const QStringList amounts{QStringLiteral("12,50"), QStringLiteral("100"),
                                         QStringLiteral("1.234,56"), QStringLiteral("0,01"),
                                         QStringLiteral("abc")};
        return typing(Q, "Text_ImpSpesa", oneOf(amounts), true, Ending::None);
    });
    choices.add(blank(Q, "Text_DataSpesa") ? 4 : 1,
                [=, this] { return typing(Q, "Text_DataSpesa", dateText(), true, Ending::None); });

    // The buttons: a write mostly when its boxes look ready for it, a greyed-out button now and
    // then.
    const auto ready = [=, this](const QString& name) -> double {
        // The result is a factor for the button's own weight. With a period loaded, no RIA chosen
        // and number and date filled in, Com_AddRIA counts 4 * 3 = 12; otherwise it counts 4 *
        // 0.25 = 1.
        if (name == QLatin1String("Com_AddRIA"))
            return loaded && !riaSelected && !blank(Q, "Text_NumRIA") && !blank(Q, "Text_DataRIA")
                       ? 3
                       : 0.25;
        if (name == QLatin1String("Com_AddSpesa"))
            return loaded && !itemSelected && category && !category->currentText().isEmpty() &&
                           !blank(Q, "Text_DataSpesa")
                       ? 3
                       : 0.25;
        // The pairs join a grid column to the box that shows it: column 1 is the RIA's number and
        // column 3 its hours. One difference is enough to make a modify likely.
        if (name == QLatin1String("Com_ModRIA"))
            return edited("MSFlexGrid1", {{1, "Text_NumRIA"}, {3, "Text_Ore"}}) ? 3 : 0.5;
        if (name == QLatin1String("Com_ModSpesa"))
            return edited("MSFlexGrid2", {{2, "Combo3"}, {3, "Text_ImpSpesa"}}) ? 3 : 0.5;
        if (name == QLatin1String("Com_DelRIA") || name == QLatin1String("Com_DettagliRIA"))
            return riaSelected ? 1.5 : 0.3;
        if (name == QLatin1String("Com_DelSpesa"))
            return itemSelected ? 1.5 : 0.3;
        if (name == QLatin1String("Com_CancellaCampi"))
            return riaSelected ? 2 : 0.3;
        if (name == QLatin1String("Com_CancellaCampiSpese"))
            return itemSelected ? 2 : 0.3;
        if (name == QLatin1String("Com_AddTrim"))
            return loaded ? 0.3 : 1.5;
        if (name == QLatin1String("Com_ModTrim") || name == QLatin1String("Com_DelTrim"))
            return loaded ? 1 : 0.3;
        if (name == QLatin1String("Com_Stampa"))
            return loaded ? 1.5 : 0.5;
        return 1;
    };
    static const QList<std::pair<const char*, double>> buttons{
        {"Com_AddRIA", 4},        {"Com_ModRIA", 3},      {"Com_DelRIA", 3},
        {"Com_CancellaCampi", 1}, {"Com_DettagliRIA", 5}, {"Com_AddSpesa", 3},
        {"Com_ModSpesa", 2},      {"Com_DelSpesa", 2},    {"Com_CancellaCampiSpese", 1},
        {"Com_AddTrim", 2},       {"Com_ModTrim", 1},     {"Com_DelTrim", 1},
        {"Com_Stampa", 2},        {"Cmd_Exit", 0.2}};
    // An unusable button keeps a tenth of its weight: Com_DettagliRIA drops from 5 to 0.5. `name`
    // is copied because the maker runs after this function has returned; for the same reason it
    // must not refer to any other local variable.
    for (const auto& [name, weight] : buttons)
        choices.add(usable(control<QWidget>(Q, QLatin1String(name)))
                        ? weight * ready(QLatin1String(name))
                        : weight / 10,
                    [&, name = name] { return button(Q, name); });

    // The months of "5 Altro periodo", while their frame is shown.
    if (usable(control<QWidget>(Q, QStringLiteral("Combo4")))) {
        choices.add(1, [=, this] { return simple(Kind::Pick, Q, "Combo4", uniform(0, 11)); });
        choices.add(1, [=, this] { return simple(Kind::Pick, Q, "Combo5", uniform(0, 11)); });
        choices.add(1, [=, this] { return button(Q, "Com_OK"); });
        choices.add(1, [=, this] { return button(Q, "Cmd_ExitFrame"); });
    }
}

void Walker::drawDetails(Choices& choices)
{
    constexpr Window D = Window::Details;
    static const QStringList names{QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna"),
                                   QStringLiteral("verdi luca"), QStringLiteral("Neri Paola"),
                                   QStringLiteral("Gialli Sara")};
    // Hides the member of the same name: in this window Tab comes three times in ten and Enter is
    // not drawn.
    const auto ending = [this] { return chance(0.3) ? Ending::Tab : Ending::None; };
    const bool nameBlank = blank(D, "Text_CognomeNome");
    const bool startBlank = blank(D, "Text_OraIniz");
    const bool endBlank = blank(D, "Text_OraFine");
    choices.add(nameBlank ? 8 : 2, [=, this] {
        const QString name = oneOf(names);
        return typing(D, "Text_CognomeNome", name, true, ending());
    });
    choices.add(startBlank ? 8 : 2, [=, this] {
        const QString time = timeText();
        return typing(D, "Text_OraIniz", time, true, ending());
    });
    choices.add(endBlank ? 8 : 2, [=, this] {
        const QString time = timeText();
        return typing(D, "Text_OraFine", time, true, ending());
    });
    // An emptied time box: a modify keeps the stored time.
    choices.add(1, [=, this] {
        return typing(D, chance(0.5) ? "Text_OraIniz" : "Text_OraFine", QString(), true,
                      Ending::None);
    });
    const int rows = rowCount(D, QStringLiteral("MSFlexGrid1"));
    choices.add(rows ? 5 : 1, [=, this] {
        return simple(Kind::ClickRow, D, "MSFlexGrid1", uniform(0, std::max(0, rows - 1)));
    });
    choices.add(1, [=, this] { return simple(Kind::ArrowKey, D, "MSFlexGrid1", chance(0.6) ? 1 : -1); });

    // A volunteer's boxes all filled invite an add; boxes edited away from the highlighted
    // row's values invite a modify.
    const auto* grid = control<ReadOnlyGrid>(D, QStringLiteral("MSFlexGrid1"));
    // -1 when no row is highlighted or the grid is missing. The test of `row` in the loop below
    // also keeps a null grid from being used.
    const int row = grid ? grid->selectedRowIndex() : -1;
    bool edited = false;
    for (const auto& [column, box] : {std::pair{1, "Text_CognomeNome"},
                                      std::pair{3, "Text_OraIniz"}, std::pair{5, "Text_OraFine"}})
        edited = edited || (row >= 0 && grid->cell(row, column) != textOf(D, QLatin1String(box)));
    // Weight 8 needs all three boxes filled, but an add with some of them empty is still tried,
    // with weight 2.
    choices.add(!nameBlank && !startBlank && !endBlank ? 8 : 2,
                [=, this] { return button(D, "Cmd_Add"); });
    choices.add(edited ? 6 : 1, [=, this] { return button(D, "Cmd_Mod"); });
    choices.add(2, [=, this] { return button(D, "Cmd_DelNominativo"); });
    choices.add(2, [=, this] { return button(D, "Cmd_Exit"); });
    choices.add(1, [=, this] { return simple(Kind::Close, D, ""); });
}

WalkAction Walker::draw()
{
    // Built anew for every step, because which actions make sense, and how likely they should be,
    // depends on what is on the screen now.
    Choices choices;
    FormAggiorna* q = quarterly();
    FormDettagliRIA* d = details();
    if (!q)
        choices.add(d ? 3 : 1, [&] { return simple(Kind::OpenQuarterly, Window::Quarterly, ""); });
    // A window disabled behind the details window takes no clicks or keys.
    if (q && q->isEnabled())
        drawQuarterly(choices);
    // Added outside the test above, so a quarterly window disabled behind a details window can
    // still be closed from its title bar, and then with three times the weight.
    if (q)
        choices.add(d ? 0.6 : 0.2, [&] { return simple(Kind::Close, Window::Quarterly, ""); });
    if (d)
        drawDetails(choices);
    return choices.draw(rng_);
}

// ---------------------------------------------------------------------------------------
// The step and its checks

void Walker::step(const WalkAction& action)
{
    // Steps count from 1, because 0 stands for the state the constructor left. The number also
    // fits the log: step n is entry n - 1.
    const int number = result_.steps + 1;
    const bool printing =
        action.kind == Kind::Click && action.target == QLatin1String("Com_Stampa");
    stepLog_.clear();
    dialogs_.log = &stepLog_;
    dialogs_.yes = action.yes;
    boxesBefore_ = dialogs_.boxes;
    // Taken before the action because a click may itself change or clear the selection, and the
    // rows written have to be judged by what was selected when the button was pressed.
    const Before before = captureBefore();
    if (printing)
        deletePreviews();

    // A real modal window would wait for a person forever: it is reported and closed.
    QTimer watchdog;
    watchdog.setInterval(50);
    // perform() would not return while a modal window runs its own event loop, but timers still
    // fire inside that loop. The window is recorded, then dismissed, and the step goes on. The
    // capture of `this` holds because the timer ends with the function.
    QObject::connect(&watchdog, &QTimer::timeout, [this, number] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            violation(number, QStringLiteral("modal-window"),
                      QStringLiteral("a modal window opened (%1 \"%2\"): a person would have "
                                     "to answer it outside the program's boxes")
                          .arg(QString::fromLatin1(modal->metaObject()->className()),
                               modal->windowTitle()));
            // reject() makes a dialog end as cancelled; a modal window of another kind is just
            // closed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    watchdog.start();
    const QString statusBefore = textOf(Window::Quarterly, QStringLiteral("Label_Esito"));
    // A copy, as perform() fills in the entry or the row it reached. The copy is what is stored
    // for replays.
    WalkAction done = action;
    const QString what = perform(done);
    settle();
    watchdog.stop();

    // The snapshot from the end of the previous step serves as "before", so no change can slip
    // through between two steps. The new one is read after settle(), when delayed work has had its
    // turn.
    const Snapshot old = snapshot_;
    snapshot_ = takeSnapshot();
    const StepChanges changes{diff(old.periods, snapshot_.periods), diff(old.rias, snapshot_.rias),
                              diff(old.details, snapshot_.details),
                              diff(old.items, snapshot_.items)};
    noteOutcome(before, statusBefore, changes);
    result_.log << QStringLiteral("%1. [%2] ").arg(number).arg(windowName(action.window)) + what +
                       (stepLog_.isEmpty() ? QString() : QChar('\n') + stepLog_.join(QChar('\n')));
    // Action, log entry and step number are stored before the checks run, so the step that a
    // violation names is already part of the result.
    result_.actions << done;
    result_.steps = number;
    dialogs_.log = nullptr;

    for (const QString& message : std::as_const(sqlMessages))
        violation(number, QStringLiteral("sql-message"),
                  QStringLiteral("the register was used wrongly: %1").arg(oneLine(message)));
    sqlMessages.clear();
    checkRegister(number);
    checkTablesWritten(number, action, changes);
    checkRowsWritten(number, action, before, old, changes);
    checkWindows(number);
    if (printing) {
        // A print that shows no page is acceptable if the user was told why. The status line
        // counts when its text differs from that before the click.
        const bool told = dialogs_.boxes > boxesBefore_ ||
                          textOf(Window::Quarterly, QStringLiteral("Label_Esito")) != statusBefore;
        checkStatement(number, before, told);
        deletePreviews();
    }
}

// What a reader of the log needs besides the action: the period loaded, the status line, the
// rows written.
void Walker::noteOutcome(const Before& before, const QString& statusBefore,
                         const StepChanges& changes)
{
    const QString loaded = textOf(Window::Quarterly, QStringLiteral("Text_Index")).trimmed();
    // With the quarterly window closed Text_Index reads as empty. That is no change of period, so
    // it is not logged as one.
    if (quarterly() && loaded != before.loaded) {
        const LoadedPeriod period = loadedPeriod(snapshot_, loaded);
        stepLog_ << QStringLiteral("    loaded period (Text_Index): '%1' -> '%2'%3")
                        .arg(before.loaded, loaded,
                             period.ok ? QStringLiteral(" (%1 %2)").arg(period.year, period.label)
                                       : QString());
    }
    if (const QString status = textOf(Window::Quarterly, QStringLiteral("Label_Esito"));
        !status.isEmpty() && status != statusBefore)
        stepLog_ << QStringLiteral("    status line: \"%1\"").arg(oneLine(status));
    QStringList written;
    // Gives a line such as "register: TabellaRIA removed 4; TabellaRIAdettagli removed 7, 8",
    // leaving out tables with no change.
    for (const auto& [table, rows] : changes.tables()) {
        QStringList parts;
        if (!rows->added.isEmpty())
            parts << QStringLiteral("added %1").arg(keys(rows->added));
        if (!rows->changed.isEmpty())
            parts << QStringLiteral("changed %1").arg(keys(rows->changed));
        if (!rows->removed.isEmpty())
            parts << QStringLiteral("removed %1").arg(keys(rows->removed));
        if (!parts.isEmpty())
            written << QLatin1String(table) + QChar(' ') + parts.join(QStringLiteral(", "));
    }
    if (!written.isEmpty()) {
        // Counts steps that changed the register, however many rows or tables were involved.
        ++result_.writingSteps;
        stepLog_ << QStringLiteral("    register: ") + written.join(QStringLiteral("; "));
    }
}

void Walker::violation(int step, const QString& kind, const QString& detail)
{
    // Ignored kinds are dropped before anything is recorded, so they do not stop a walk either.
    if (options_.ignoredKinds.contains(kind))
        return;
    if (!options_.stopAtFirst && seenKinds_.contains(kind))
        return;
    seenKinds_.insert(kind);
    result_.violations.append({step, kind, detail});
}

// ---------------------------------------------------------------------------------------
// Reading the register, in the walk's own SQL

QSqlQuery Walker::query(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(folder_.db());
    q.setForwardOnly(true);
    // SQL that does not work here is a mistake in the test and not a finding about the program, so
    // the run is aborted and no violation is recorded.
    if (!q.prepare(sql))
        qFatal("walk query does not prepare: %s", qPrintable(sql));
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        qFatal("walk query fails: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    // The query stands before its first row: callers have to call next() before reading a value.
    return q;
}

qint64 Walker::sumCents(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = query(sql, values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The reimbursements of the volunteers of the period's RIAs: the RIAs are the period's by
// their year and number, whatever period their volunteer rows name.
qint64 Walker::contributionCents(qint64 periodId)
{
    return sumCents(
        QStringLiteral("SELECT COALESCE(SUM(d.Rimborso), 0) FROM TabellaRIAdettagli d "
                       "JOIN TabellaRIA r ON r.IDria = d.IDria "
                       "JOIN TabellaRend p ON p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID "
                       "WHERE p.RendID = ?"),
        {periodId});
}

// The period's expense items by category code, each code's sum.
QMap<QString, qint64> Walker::costCentsByCode(qint64 periodId)
{
    // Items are matched to the period by year and number, not by the key they carry. The
    // "item-period" check makes sure that both ways lead to the same period.
    QMap<QString, qint64> byCode;
    QSqlQuery items =
        query(QStringLiteral("SELECT s.CodiceCategoria, COALESCE(SUM(s.ImportoSpesa), 0) "
                             "FROM TabellaSpese s "
                             "JOIN TabellaRend p ON p.Anno = s.Anno AND p.TrimID = s.TrimID "
                             "WHERE p.RendID = ? GROUP BY s.CodiceCategoria"),
              {periodId});
    // Added up and not simply assigned: SQL groups a NULL code apart from an empty one, but both
    // turn into the same text here.
    while (items.next())
        byCode[items.value(0).toString()] += items.value(1).toLongLong();
    return byCode;
}

qint64 Walker::costCents(qint64 periodId)
{
    qint64 total = 0;
    for (const qint64 cents : costCentsByCode(periodId))
        total += cents;
    return total;
}

TableRows Walker::readTable(const QString& table, const QString& key)
{
    TableRows rows;
    // All columns are read, so a change in any of them shows, even one that no check knows by
    // name.
    QSqlQuery q = query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key));
    const QSqlRecord record = q.record();
    qsizetype keyColumn = 0;
    for (int c = 0; c < record.count(); ++c) {
        rows.columns << record.fieldName(c).toLower();
        // The comparison ignores case because the server may return the key's name folded to lower
        // case.
        if (record.fieldName(c).compare(key, Qt::CaseInsensitive) == 0)
            keyColumn = c;
    }
    while (q.next()) {
        QStringList values;
        // Without the mark, a NULL that becomes an empty text would go unnoticed.
        for (int c = 0; c < record.count(); ++c)
            values << (q.isNull(c) ? kNull : q.value(c).toString());
        rows.rows.insert(values.at(keyColumn).toLongLong(), values);
    }
    return rows;
}

Snapshot Walker::takeSnapshot()
{
    return {readTable(QStringLiteral("TabellaRend"), QStringLiteral("RendID")),
            readTable(QStringLiteral("TabellaRIA"), QStringLiteral("IDria")),
            readTable(QStringLiteral("TabellaRIAdettagli"), QStringLiteral("ID")),
            readTable(QStringLiteral("TabellaSpese"), QStringLiteral("ID"))};
}

QSet<qint64> Walker::selectedKeys(const ReadOnlyGrid* grid, const QLineEdit* box)
{
    // The box and the highlighted row are merged, since a button may act on either. A key found in
    // one of them is enough for a written row to count as the selected one.
    QSet<qint64> keys;
    bool ok = false;
    if (box) {
        const qint64 id = box->text().trimmed().toLongLong(&ok);
        if (ok)
            keys << id;
    }
    // The selection is listed cell by cell, so a whole row turns up several times; the set keeps
    // its key once.
    if (grid)
        for (const QTableWidgetItem* item : grid->selectedItems()) {
            const qint64 id = grid->cell(item->row(), 0).toLongLong(&ok);
            if (ok)
                keys << id;
        }
    return keys;
}

Before Walker::captureBefore() const
{
    Before before;
    before.loaded = textOf(Window::Quarterly, QStringLiteral("Text_Index")).trimmed();
    before.rias =
        selectedKeys(control<ReadOnlyGrid>(Window::Quarterly, QStringLiteral("MSFlexGrid1")),
                     control<QLineEdit>(Window::Quarterly, QStringLiteral("Text_IDria")));
    before.items =
        selectedKeys(control<ReadOnlyGrid>(Window::Quarterly, QStringLiteral("MSFlexGrid2")),
                     control<QLineEdit>(Window::Quarterly, QStringLiteral("Text_IDspesa")));
    before.volunteers =
        selectedKeys(control<ReadOnlyGrid>(Window::Details, QStringLiteral("MSFlexGrid1")),
                     control<QLineEdit>(Window::Details, QStringLiteral("Text_ID")));
    // With no details window open the text is empty and does not parse, so `detailsRia` stays
    // unset and a row written from that window would match no RIA.
    bool ok = false;
    const qint64 ria =
        textOf(Window::Details, QStringLiteral("Text_IDria")).trimmed().toLongLong(&ok);
    if (ok)
        before.detailsRia = ria;
    return before;
}

// ---------------------------------------------------------------------------------------
// The register holds together

void Walker::checkRegister(int step)
{
    // Each volunteer row is filed under the period of its RIA.
    QSqlQuery details = query(
        QStringLiteral("SELECT d.ID, d.IDria, d.TrimID, r.IDria, p.RendID, r.AnnoRIA, r.TrimID "
                       "FROM TabellaRIAdettagli d "
                       "LEFT JOIN TabellaRIA r ON r.IDria = d.IDria "
                       "LEFT JOIN TabellaRend p ON p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID "
                       "ORDER BY d.ID"));
    // The outer joins keep rows that have lost their RIA or period. Column 3, the RIA's own key,
    // is NULL when the RIA is gone, and column 4 when its year and number match no period. The
    // tests go from the worst case down, and a row is reported once.
    while (details.next()) {
        const QString id = details.value(0).toString();
        if (details.isNull(3))
            violation(step, QStringLiteral("detail-without-ria"),
                      QStringLiteral("volunteer row %1 belongs to RIA %2, which is not in the "
                                     "register")
                          .arg(id, details.value(1).toString()));
        else if (details.isNull(4))
            violation(step, QStringLiteral("detail-without-period"),
                      QStringLiteral("volunteer row %1: its RIA %2 (%3, number %4) has no period")
                          .arg(id, details.value(1).toString(), details.value(5).toString(),
                               details.value(6).toString()));
        else if (details.isNull(2) ||
                 details.value(2).toLongLong() != details.value(4).toLongLong())
            violation(step, QStringLiteral("detail-period"),
                      QStringLiteral("volunteer row %1 is filed under period %2, its RIA %3 "
                                     "under period %4 (%5, number %6)")
                          .arg(id, details.isNull(2) ? kNull : details.value(2).toString(),
                               details.value(1).toString(), details.value(4).toString(),
                               details.value(5).toString(), details.value(6).toString()));
    }
    // The WHERE clause keeps just the RIAs for which the join found no period.
    QSqlQuery rias = query(
        QStringLiteral("SELECT r.IDria, r.AnnoRIA, r.TrimID FROM TabellaRIA r "
                       "LEFT JOIN TabellaRend p ON p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID "
                       "WHERE p.RendID IS NULL ORDER BY r.IDria"));
    while (rias.next())
        violation(
            step, QStringLiteral("ria-without-period"),
            QStringLiteral("RIA %1 is filed under %2, number %3: no such period")
                .arg(rias.value(0).toString(), rias.value(1).toString(), rias.value(2).toString()));
    // Joined by the key, unlike the totals, which go by year and number. The item must therefore
    // name an existing period and carry that period's year and number.
    QSqlQuery items = query(QStringLiteral(
        "SELECT s.ID, s.Anno, s.RendID, s.TrimID, p.RendID, p.Anno, p.TrimID "
        "FROM TabellaSpese s LEFT JOIN TabellaRend p ON p.RendID = s.RendID ORDER BY s.ID"));
    while (items.next()) {
        if (items.isNull(4))
            violation(step, QStringLiteral("item-without-period"),
                      QStringLiteral("item %1 names period %2, which is not in the register")
                          .arg(items.value(0).toString(), items.value(2).toString()));
        else if (items.value(1).toString() != items.value(5).toString() ||
                 items.value(3).toLongLong() != items.value(6).toLongLong())
            violation(step, QStringLiteral("item-period"),
                      QStringLiteral("item %1 names period %2 (%3, number %4) but is filed under "
                                     "%5, number %6")
                          .arg(items.value(0).toString(), items.value(2).toString(),
                               items.value(5).toString(), items.value(6).toString(),
                               items.value(1).toString(), items.value(3).toString()));
    }
    QSqlQuery periods =
        query(QStringLiteral("SELECT RendID, Anno, TrimID, Periodo FROM TabellaRend"));
    while (periods.next()) {
        // The label must be one of the five, letter for letter, and stand at the place its number
        // says. The year must have no spaces around it, as the joins compare it as it stands.
        const qsizetype label = kLabels.indexOf(periods.value(3).toString());
        if (label < 0 || periods.value(2).toLongLong() != label + 1 ||
            periods.value(1).toString().trimmed() != periods.value(1).toString())
            violation(step, QStringLiteral("period-label"),
                      QStringLiteral("period %1: year '%2', number %3, label '%4'")
                          .arg(periods.value(0).toString(), periods.value(1).toString(),
                               periods.value(2).toString(), periods.value(3).toString()));
    }
    // The reimbursement is worked out again from the stored times and not from what was typed. A
    // NULL is wrong even where the rule gives zero.
    QSqlQuery refunds = query(QStringLiteral(
        "SELECT ID, OraIniz, OraFine, Rimborso FROM TabellaRIAdettagli ORDER BY ID"));
    while (refunds.next()) {
        const qint64 expected =
            refundCents(refunds.value(1).toString(), refunds.value(2).toString());
        if (refunds.isNull(3) || refunds.value(3).toLongLong() != expected)
            violation(step, QStringLiteral("refund-rule"),
                      QStringLiteral("volunteer row %1, %2 to %3: reimbursement %4, the rule "
                                     "gives %5")
                          .arg(refunds.value(0).toString(), refunds.value(1).toString(),
                               refunds.value(2).toString(),
                               refunds.isNull(3) ? kNull : euro(refunds.value(3).toLongLong()),
                               euro(expected)));
    }
}

// ---------------------------------------------------------------------------------------
// What a step wrote

void Walker::checkTablesWritten(int step, const WalkAction& action, const StepChanges& changes)
{
    const Writes writes = writesOf(action);
    // In the order of StepChanges::tables(). If Com_AddRIA adds a RIA, the second entry allows it;
    // if the same click also changes item 5, the last entry is None and "TabellaSpese: changed 5"
    // is reported.
    const int allowed[] = {writes.periods, writes.rias, writes.details, writes.items};
    int table = 0;
    for (const auto& [name, rows] : changes.tables()) {
        const int may = allowed[table++];
        QStringList wrong;
        if (!rows->added.isEmpty() && !(may & Writes::Add))
            wrong << QStringLiteral("added %1").arg(keys(rows->added));
        if (!rows->changed.isEmpty() && !(may & Writes::Change))
            wrong << QStringLiteral("changed %1").arg(keys(rows->changed));
        if (!rows->removed.isEmpty() && !(may & Writes::Remove))
            wrong << QStringLiteral("removed %1").arg(keys(rows->removed));
        if (!wrong.isEmpty())
            violation(step, QStringLiteral("unasked-change"),
                      QStringLiteral("%1: %2, which this step does not write")
                          .arg(QLatin1String(name), wrong.join(QStringLiteral("; "))));
    }
}

// The rows a write may reach: the loaded period's, the selected row, the open details
// window's RIA.
void Walker::checkRowsWritten(int step, const WalkAction& action, const Before& before,
                              const Snapshot& old, const StepChanges& changes)
{
    // Other kinds of action may write nothing at all, and checkTablesWritten has already dealt
    // with that.
    if (action.kind != Kind::Click)
        return;
    const QStringList wrong = action.window == Window::Quarterly
                                  ? quarterlyRowsWritten(action.target, before, old, changes)
                                  : detailsRowsWritten(action.target, before, changes);
    if (!wrong.isEmpty())
        violation(step, QStringLiteral("write-elsewhere"), wrong.join(QStringLiteral("; ")));
}

QStringList Walker::quarterlyRowsWritten(const QString& button, const Before& before,
                                         const Snapshot& old, const StepChanges& changes) const
{
    const Snapshot& now = snapshot_;
    // Looked up in the register as it was before the click, since the click may have moved or
    // deleted the period.
    const LoadedPeriod loaded = loadedPeriod(old, before.loaded);
    const auto inLoaded = [&](const TableRows& rows, qint64 id, const char* year,
                              const char* number) {
        // With no period loaded nothing is "in" it, so any RIA or item written then is reported.
        return loaded.ok && rows.at(id, QLatin1String(year)) == loaded.year &&
               rows.at(id, QLatin1String(number)) == loaded.number;
    };
    const Changes& periods = changes.periods;
    const Changes& rias = changes.rias;
    const Changes& details = changes.details;
    const Changes& items = changes.items;
    QStringList wrong;
    if (button == QLatin1String("Com_AddRIA") || button == QLatin1String("Com_ModRIA")) {
        for (const qint64 id : rias.added + rias.changed)
            if (!inLoaded(now.rias, id, "AnnoRIA", "TrimID"))
                wrong << QStringLiteral("RIA %1 written under %2, number %3; loaded: %4")
                             .arg(id)
                             .arg(now.rias.at(id, QStringLiteral("AnnoRIA")),
                                  now.rias.at(id, QStringLiteral("TrimID")), loaded.name());
        // For Com_ModRIA. An added RIA has a new key that could not have been selected, so only
        // the changed ones are tested.
        for (const qint64 id : rias.changed)
            if (!before.rias.contains(id))
                wrong << QStringLiteral("RIA %1 changed, not the one selected").arg(id);
        if (rias.added.size() > 1)
            wrong << QStringLiteral("%1 RIAs added by one click").arg(rias.added.size());
    } else if (button == QLatin1String("Com_DelRIA")) {
        for (const qint64 id : rias.removed)
            if (!before.rias.contains(id))
                wrong << QStringLiteral("RIA %1 deleted, not the one selected").arg(id);
        // The deleted volunteer rows are gone from the new snapshot, so their RIA is read from the
        // old one. It must be among the RIAs removed by the same click.
        for (const qint64 id : details.removed)
            if (!rias.removed.contains(old.details.at(id, QStringLiteral("IDria")).toLongLong()))
                wrong << QStringLiteral("volunteer row %1 of RIA %2 deleted with another RIA")
                             .arg(id)
                             .arg(old.details.at(id, QStringLiteral("IDria")));
    } else if (button == QLatin1String("Com_AddSpesa") || button == QLatin1String("Com_ModSpesa")) {
        // An item has to agree in both ways of naming its period: year with number, and the key,
        // compared as text with what Text_Index held before the click.
        for (const qint64 id : items.added + items.changed)
            if (!inLoaded(now.items, id, "Anno", "TrimID") ||
                now.items.at(id, QStringLiteral("RendID")) != before.loaded)
                wrong << QStringLiteral("item %1 written under period %2 (%3, number %4); "
                                        "loaded: %5")
                             .arg(id)
                             .arg(now.items.at(id, QStringLiteral("RendID")),
                                  now.items.at(id, QStringLiteral("Anno")),
                                  now.items.at(id, QStringLiteral("TrimID")), loaded.name());
        for (const qint64 id : items.changed)
            if (!before.items.contains(id))
                wrong << QStringLiteral("item %1 changed, not the one selected").arg(id);
    } else if (button == QLatin1String("Com_DelSpesa")) {
        for (const qint64 id : items.removed)
            if (!before.items.contains(id))
                wrong << QStringLiteral("item %1 deleted, not the one selected").arg(id);
    } else if (button == QLatin1String("Com_ModTrim") || button == QLatin1String("Com_DelTrim")) {
        for (const qint64 id : periods.changed + periods.removed)
            if (!loaded.ok || id != loaded.id)
                wrong << QStringLiteral("period %1 written; loaded: %2").arg(id).arg(loaded.name());
        // Judged by the old rows, because Com_ModTrim may give them a new year or number. If
        // period 2 becomes period 3, its RIAs read 3 afterwards, while `loaded` still says 2.
        for (const qint64 id : rias.changed + rias.removed)
            if (!inLoaded(old.rias, id, "AnnoRIA", "TrimID"))
                wrong << QStringLiteral("RIA %1 of another period written").arg(id);
        for (const qint64 id : items.changed + items.removed)
            if (!inLoaded(old.items, id, "Anno", "TrimID"))
                wrong << QStringLiteral("item %1 of another period written").arg(id);
        // A volunteer row may go with the period if its RIA belongs to it or if the row itself
        // names the period's key. It counts as foreign when neither holds.
        for (const qint64 id : details.removed) {
            const qint64 ria = old.details.at(id, QStringLiteral("IDria")).toLongLong();
            if (!inLoaded(old.rias, ria, "AnnoRIA", "TrimID") &&
                old.details.at(id, QStringLiteral("TrimID")) != before.loaded)
                wrong << QStringLiteral("volunteer row %1 of another period deleted").arg(id);
        }
    } else if (button == QLatin1String("Com_AddTrim")) {
        if (periods.added.size() > 1)
            wrong << QStringLiteral("%1 periods added by one click").arg(periods.added.size());
    }
    return wrong;
}

QStringList Walker::detailsRowsWritten(const QString& button, const Before& before,
                                       const StepChanges& changes) const
{
    const Changes& details = changes.details;
    const QString ria = before.detailsRia ? QString::number(*before.detailsRia) : kNull;
    QStringList wrong;
    if (button == QLatin1String("Cmd_Add") || button == QLatin1String("Cmd_Mod")) {
        // Changed rows are tested by their RIA and not by the selection, because one Cmd_Mod may
        // rewrite all rows of the RIA.
        for (const qint64 id : details.added + details.changed)
            if (snapshot_.details.at(id, QStringLiteral("IDria")) != ria)
                wrong << QStringLiteral("volunteer row %1 written under RIA %2; the window "
                                        "shows RIA %3")
                             .arg(id)
                             .arg(snapshot_.details.at(id, QStringLiteral("IDria")), ria);
        if (details.added.size() > 1)
            wrong << QStringLiteral("%1 volunteers added by one click").arg(details.added.size());
    } else if (button == QLatin1String("Cmd_DelNominativo")) {
        for (const qint64 id : details.removed)
            if (!before.volunteers.contains(id))
                wrong << QStringLiteral("volunteer row %1 deleted, not the one selected").arg(id);
    }
    return wrong;
}

// ---------------------------------------------------------------------------------------
// What the windows show

void Walker::checkWindows(int step)
{
    noteMissingControls();
    const QList<FormDettagliRIA*> open = detailsWindows();
    // Holds the RIAs seen so far, as shown in the boxes, so that a second window on the same one
    // is noticed.
    QStringList shownRias;
    for (const FormDettagliRIA* window : open)
        if (const auto* box = window->findChild<QLineEdit*>(QStringLiteral("Text_IDria"))) {
            if (shownRias.contains(box->text()))
                violation(step, QStringLiteral("details-twice"),
                          QStringLiteral("two details windows show RIA %1").arg(box->text()));
            shownRias << box->text();
        }
    if (!open.isEmpty() && !quarterly())
        violation(step, QStringLiteral("details-without-quarterly"),
                  QStringLiteral("the details window of RIA %1 is open with no quarterly window")
                      .arg(textOf(Window::Details, QStringLiteral("Text_IDria"))));
    // Stays "not loaded" while the quarterly window is closed, and checkDetails then leaves out
    // its comparison of periods.
    LoadedPeriod loaded;
    if (quarterly())
        loaded = checkQuarterly(step, !open.isEmpty());
    for (FormDettagliRIA* window : open)
        checkDetails(step, *window, loaded);
}

// The controls the walk types into, clicks and reads: a window without one of them would let
// the walk pass it by unseen.
void Walker::noteMissingControls()
{
    static const QStringList quarterlyControls{"Combo1",
                                               "Combo2",
                                               "Text_Index",
                                               "MSFlexGrid1",
                                               "Text_NumRIA",
                                               "Text_DataRIA",
                                               "Text_Ore",
                                               "Com_AddRIA",
                                               "Com_ModRIA",
                                               "Com_DelRIA",
                                               "Com_CancellaCampi",
                                               "Com_DettagliRIA",
                                               "MSFlexGrid2",
                                               "Combo3",
                                               "Text_ImpSpesa",
                                               "Text_DataSpesa",
                                               "Com_AddSpesa",
                                               "Com_ModSpesa",
                                               "Com_DelSpesa",
                                               "Com_AddTrim",
                                               "Com_ModTrim",
                                               "Com_DelTrim",
                                               "Com_Stampa",
                                               "Cmd_Exit",
                                               "Text_Contributo",
                                               "Text_TotaleImporto"};
    static const QStringList detailsControls{
        "Text_CognomeNome",  "Text_OraIniz", "Text_OraFine", "Cmd_Add",          "Cmd_Mod",
        "Cmd_DelNominativo", "Cmd_Exit",     "MSFlexGrid1",  "Text_TotRimborso", "Text_IDria"};
    for (const auto& [window, names] : {std::pair{Window::Quarterly, &quarterlyControls},
                                        std::pair{Window::Details, &detailsControls}})
        if (windowOf(window))
            for (const QString& name : *names)
                if (!control<QWidget>(window, name)) {
                    // Stored as "quarterly.Combo1", once for the whole walk. A missing control is
                    // no violation: it goes into a list of its own in the result and does not stop
                    // the walk.
                    const QString missing = windowName(window) + QChar('.') + name;
                    if (!result_.missingControls.contains(missing))
                        result_.missingControls << missing;
                }
}

// The grids list exactly the rows of the period whose key Text_Index holds, nothing when it
// is empty; the totals are that period's as the register has them.
LoadedPeriod Walker::checkQuarterly(int step, bool detailsOpen)
{
    const auto gridRows = [this](const char* grid, const QList<int>& columns) {
        const auto* g = control<ReadOnlyGrid>(Window::Quarterly, QLatin1String(grid));
        QStringList rows;
        // A missing grid gives no rows here, the same as an empty one.
        for (int row = 0; g && row < g->rowCount(); ++row) {
            QStringList cells;
            for (const int column : columns)
                cells << g->cell(row, column);
            rows << cells.join(QStringLiteral(" | "));
        }
        // Sorted so that the comparison does not depend on the order in which the grid shows its
        // rows. The expected lists are sorted in the same way.
        rows.sort();
        return rows;
    };
    const QStringList riaRows = gridRows("MSFlexGrid1", {0, 1});
    // Identifier, category description and amount. The expected item rows below are put together
    // from the same three values.
    const QStringList itemRows = gridRows("MSFlexGrid2", {0, 2, 3});
    const QString contribution = textOf(Window::Quarterly, QStringLiteral("Text_Contributo"));
    const QString costs = textOf(Window::Quarterly, QStringLiteral("Text_TotaleImporto"));
    const QString index = textOf(Window::Quarterly, QStringLiteral("Text_Index")).trimmed();
    const LoadedPeriod loaded = loadedPeriod(snapshot_, index);

    if (index.isEmpty()) {
        if (!riaRows.isEmpty() || !itemRows.isEmpty())
            violation(step, QStringLiteral("grid-without-period"),
                      QStringLiteral("no period loaded (Text_Index empty), yet the grids show "
                                     "%1 RIAs and %2 items")
                          .arg(riaRows.size())
                          .arg(itemRows.size()));
        // Nothing loaded: no figure, or a plain zero.
        if (!detailsOpen)
            for (const auto& [name, shown] : {std::pair{"Text_Contributo", contribution},
                                              std::pair{"Text_TotaleImporto", costs}})
                if (!shown.isEmpty() && shown != QLatin1String("0,00"))
                    violation(step, QStringLiteral("totals"),
                              QStringLiteral("no period loaded, yet %1 shows %2")
                                  .arg(QLatin1String(name), shown));
        return loaded;
    }
    // The box holds something, but the register has no such period. There is nothing to compare
    // the grids and totals with, so the check ends here.
    if (!loaded.ok) {
        violation(
            step, QStringLiteral("loaded-missing"),
            QStringLiteral("Text_Index holds '%1': no such period in the register").arg(index));
        return loaded;
    }

    QStringList expectedRias, expectedItems;
    // The year and number pick the rows, not a key. The number was kept as text in the snapshot
    // and goes back to an integer for the query.
    QSqlQuery r = query(
        QStringLiteral("SELECT IDria, NumRIA FROM TabellaRIA WHERE AnnoRIA = ? AND TrimID = ?"),
        {loaded.year, loaded.number.toInt()});
    while (r.next())
        expectedRias << r.value(0).toString() + QStringLiteral(" | ") + r.value(1).toString();
    expectedRias.sort();
    QSqlQuery s = query(QStringLiteral("SELECT ID, DescrizioneCategoria, ImportoSpesa "
                                       "FROM TabellaSpese WHERE Anno = ? AND TrimID = ?"),
                        {loaded.year, loaded.number.toInt()});
    // Written as the grid should show it, such as "12 | Affitto sede | 1.200,00", so an amount in
    // another format counts as a difference too.
    while (s.next())
        expectedItems << s.value(0).toString() + QStringLiteral(" | ") + s.value(1).toString() +
                             QStringLiteral(" | ") + euro(s.value(2).toLongLong());
    expectedItems.sort();
    if (riaRows != expectedRias)
        violation(step, QStringLiteral("grid-rias"),
                  QStringLiteral("MSFlexGrid1 shows [%1]; the loaded %2 has [%3]")
                      .arg(riaRows.join(QStringLiteral("; ")), loaded.name(),
                           expectedRias.join(QStringLiteral("; "))));
    if (itemRows != expectedItems)
        violation(step, QStringLiteral("grid-items"),
                  QStringLiteral("MSFlexGrid2 shows [%1]; the loaded %2 has [%3]")
                      .arg(itemRows.join(QStringLiteral("; ")), loaded.name(),
                           expectedItems.join(QStringLiteral("; "))));
    // While a details window is open its changes reach the totals when it closes.
    if (!detailsOpen) {
        // Both figures are compared as shown text: a loaded period with no rows has to show
        // "0,00", not an empty box.
        const QString wantContribution = euro(contributionCents(loaded.id));
        const QString wantCosts = euro(costCents(loaded.id));
        if (contribution != wantContribution || costs != wantCosts)
            violation(step, QStringLiteral("totals"),
                      QStringLiteral("the window shows contribution %1 and expenses %2; the "
                                     "loaded %3 has %4 and %5")
                          .arg(contribution, costs, loaded.name(), wantContribution, wantCosts));
    }
    return loaded;
}

// The details window lists exactly its RIA's volunteers with their total, and its RIA is one
// of the loaded period's.
void Walker::checkDetails(int step, const FormDettagliRIA& window, const LoadedPeriod& loaded)
{
    const auto* box = window.findChild<QLineEdit*>(QStringLiteral("Text_IDria"));
    bool ok = false;
    const qint64 ria = box ? box->text().trimmed().toLongLong(&ok) : 0;
    // Without the box there is no way to tell which RIA the window is about. noteMissingControls
    // has already noted that it is missing.
    if (!box)
        return;
    if (!ok) {
        violation(step, QStringLiteral("details-no-ria"),
                  QStringLiteral("a details window shows no RIA"));
        return;
    }
    // An RIA that has gone from the register while its window stayed open ends the check here,
    // since there is nothing left to compare with.
    if (!snapshot_.rias.rows.contains(ria)) {
        violation(step, QStringLiteral("details-ria-missing"),
                  QStringLiteral("the details window shows RIA %1, which is not in the register")
                      .arg(ria));
        return;
    }
    const QString year = snapshot_.rias.at(ria, QStringLiteral("AnnoRIA"));
    const QString number = snapshot_.rias.at(ria, QStringLiteral("TrimID"));
    // Possible only while a period is loaded: a details window next to an empty quarterly window
    // is not reported here.
    if (loaded.ok && (year != loaded.year || number != loaded.number))
        violation(step, QStringLiteral("details-other-period"),
                  QStringLiteral("the details window shows RIA %1 (%2, number %3); the "
                                 "quarterly window has %4 loaded")
                      .arg(QString::number(ria), year, number, loaded.name()));

    QStringList shown, expected;
    if (const auto* grid = window.findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1")))
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->cell(row, 0) + QStringLiteral(" | ") + grid->cell(row, 1);
    QSqlQuery d = query(
        QStringLiteral("SELECT ID, CognomeNome FROM TabellaRIAdettagli WHERE IDria = ?"), {ria});
    while (d.next())
        expected << d.value(0).toString() + QStringLiteral(" | ") + d.value(1).toString();
    shown.sort();
    expected.sort();
    if (shown != expected)
        violation(step, QStringLiteral("details-grid"),
                  QStringLiteral("the details grid shows [%1]; RIA %2 has [%3]")
                      .arg(shown.join(QStringLiteral("; ")), QString::number(ria),
                           expected.join(QStringLiteral("; "))));
    // Sums the volunteer rows of this one RIA, whatever period they are filed under.
    const QString want = euro(sumCents(
        QStringLiteral("SELECT COALESCE(SUM(Rimborso), 0) FROM TabellaRIAdettagli WHERE IDria = ?"),
        {ria}));
    const auto* total = window.findChild<QLineEdit*>(QStringLiteral("Text_TotRimborso"));
    if (total && total->text() != want)
        violation(step, QStringLiteral("details-total"),
                  QStringLiteral("the details window shows a total of %1; RIA %2's volunteers "
                                 "add up to %3")
                      .arg(total->text(), QString::number(ria), want));
}

// A statement shown by the print is of the period loaded before the click, with the figures
// the register holds for it now; a print of a loaded period shows one or says why not.
void Walker::checkStatement(int step, const Before& before, bool told)
{
    const auto page = [](const char* name) -> report::ReportPreviewWindow* {
        // A page is known by its object name. Hidden previews do not count, and step() has deleted
        // those of earlier prints.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<report::ReportPreviewWindow*>(widget);
                window && window->isVisible() && window->objectName() == QLatin1String(name))
                return window;
        return nullptr;
    };
    report::ReportPreviewWindow* page1 = page("StampaPag1Trimestre");
    report::ReportPreviewWindow* page2 = page("StampaPag2Trimestre");
    // The key comes from before the click and the year and label from the register now. Com_Stampa
    // may write nothing, so both describe the same period.
    const LoadedPeriod loaded = loadedPeriod(snapshot_, before.loaded);
    if (!page1 && !page2) {
        // A print refused in words (a box, the status line) is the window's choice; a click
        // that does nothing at all is not.
        if (loaded.ok && !told && quarterly())
            violation(step, QStringLiteral("statement-missing"),
                      QStringLiteral("%1 is loaded, yet the print showed no statement and said "
                                     "nothing")
                          .arg(loaded.name()));
        return;
    }
    ++result_.statements;
    // The check goes on after this, and the page that was shown still has its figures compared.
    if (!page1 || !page2)
        violation(step, QStringLiteral("statement-half"),
                  QStringLiteral("only one page of the statement was shown"));
    if (!loaded.ok) {
        violation(step, QStringLiteral("statement-unloaded"),
                  QStringLiteral("a statement was shown with no period loaded (Text_Index '%1')")
                      .arg(before.loaded));
        return;
    }
    // A code without a cell, such as CodiceZ, counts in the totals but not in any row, so the rows
    // of page 2 may add up to less than its total.
    const QMap<QString, qint64> byCode = costCentsByCode(loaded.id);
    qint64 costs = 0;
    for (const qint64 cents : byCode)
        costs += cents;
    const QString page1Name = QStringLiteral("page 1");
    const QString page2Name = QStringLiteral("page 2");
    QList<std::tuple<report::ReportPreviewWindow*, QString, QString, QString>> expected{
        {page1, page1Name, QStringLiteral("Label_Anno"), loaded.year},
        {page1, page1Name, QStringLiteral("Label_CostiSostenuti"), euro(costs)},
        {page1, page1Name, QStringLiteral("Label_QuotaRimborsabile"),
         euro(contributionCents(loaded.id))},
        {page2, page2Name, QStringLiteral("Label_Anno"), loaded.year},
        {page2, page2Name, QStringLiteral("Label_TotRimborso"), euro(costs)}};
    // An empty expectation means that the period has no items of that code. A code whose items add
    // up to zero is different: it expects exactly "0,00".
    for (const auto& [code, cell] : kStatementCells)
        expected.append(
            {page2, page2Name, cell, byCode.contains(code) ? euro(byCode.value(code)) : QString()});
    QStringList wrong;
    for (const auto& [window, pageName, cell, want] : expected) {
        // The missing page has been reported above, so its cells are passed over and not listed
        // one by one.
        if (!window)
            continue;
        QString shown;
        try {
            // If the layout lookup throws a Failure, the cell is listed as missing and the other
            // cells are still compared; the exception does not end the walk.
            shown = window->layout().field(QStringLiteral("Section2"), cell).caption;
        } catch (const Failure&) {
            wrong << QStringLiteral("%1 has no %2").arg(pageName, cell);
            continue;
        }
        // A row with no items keeps the layout's own text.
        const bool matches = want.isEmpty() ? (shown.isEmpty() || shown == QLatin1String("0") ||
                                               shown == QLatin1String("0,00"))
                                            : shown == want;
        if (!matches)
            wrong << QStringLiteral("%1 %2 shows '%3', expected '%4'")
                         .arg(pageName, cell, shown, want.isEmpty() ? QStringLiteral("0") : want);
    }
    // All wrong cells of a print go into one violation, so its text gives the whole picture of
    // both pages.
    if (!wrong.isEmpty())
        violation(step, QStringLiteral("statement"),
                  QStringLiteral("statement of the loaded %1: %2")
                      .arg(loaded.name(), wrong.join(QStringLiteral("; "))));
}

// Draws its own actions when `actions` is null, else performs the given ones and ignores
// `options.steps`. The inner block destroys the Walker before returning, so its windows are closed
// and the message handler is back before another walk starts. The time measured includes this.
WalkResult walk(unsigned seed, const WalkOptions& options, const QList<WalkAction>* actions)
{
    QElapsedTimer timer;
    timer.start();
    WalkResult result;
    {
        Walker walker(seed, options);
        const int steps = actions ? int(actions->size()) : options.steps;
        // An action is drawn just before it is performed, because the weights depend on what the
        // step before it left on the screen.
        for (int i = 0; i < steps && !walker.stopped(); ++i)
            walker.step(actions ? actions->at(i) : walker.draw());
        result = walker.result();
    }
    result.seconds = timer.nsecsElapsed() / 1e9;
    return result;
}

} // namespace

QString WalkResult::report() const
{
    QStringList lines;
    if (violations.isEmpty()) {
        lines << QStringLiteral("seed %1: %2 steps, no violation").arg(seed).arg(steps);
        return lines.join(QChar('\n'));
    }
    // Violations are stored in the order found, so the first one is the earliest. The ones after
    // it may be its consequences and are listed as "later".
    const WalkViolation& first = violations.first();
    lines << QStringLiteral("seed %1: violation at step %2 [%3]: %4")
                 .arg(seed)
                 .arg(first.step)
                 .arg(first.kind, first.detail);
    for (qsizetype i = 1; i < violations.size(); ++i)
        lines << QStringLiteral("  later, step %1 [%2]: %3")
                     .arg(violations.at(i).step)
                     .arg(violations.at(i).kind, violations.at(i).detail);
    lines << QStringLiteral("steps:");
    // The steps after the first violation are left out. A violation at step 0 lists none, as it
    // was there before any action.
    for (qsizetype i = 0; i < log.size() && i < first.step; ++i)
        lines << QStringLiteral("  ") +
                     QString(log.at(i)).replace(QChar('\n'), QStringLiteral("\n  "));
    return lines.join(QChar('\n'));
}

WalkResult runQuarterWalk(unsigned seed, const WalkOptions& options)
{
    return walk(seed, options, nullptr);
}

WalkResult replayQuarterWalk(unsigned seed, const QList<WalkAction>& actions,
                             const WalkOptions& options)
{
    WalkOptions once = options;
    // Later violations are of no use to a replay, whose caller wants to know whether and where the
    // walk first fails. The ignored kinds stay as the caller set them.
    once.stopAtFirst = true;
    return walk(seed, once, &actions);
}

QList<WalkAction> shrinkQuarterWalk(unsigned seed, QList<WalkAction> actions, const QString& kind,
                                    const WalkOptions& options, int* tries)
{
    int replays = 0;
    // Does the walk still end in a violation of that kind? If so, keep the steps up to it.
    const auto fails = [&](QList<WalkAction>& candidate) {
        ++replays;
        const WalkResult result = replayQuarterWalk(seed, candidate, options);
        // A replay that breaks first in another way does not count. Otherwise the shortening could
        // drift from the violation it was asked about to a different one.
        if (result.ok() || result.violations.first().kind != kind)
            return false;
        // Whatever follows the violation is cut off at once: if it comes at step 7, the first 7
        // actions are kept. As the candidate is passed by reference, the caller sees the cut.
        candidate = candidate.mid(0, result.violations.first().step);
        return true;
    };
    // This first replay also trims the tail. If the violation does not come back, the list is
    // returned as it was given, since there is nothing to measure shorter lists against.
    if (!fails(actions)) {
        if (tries)
            *tries = replays;
        return actions;
    }
    // Runs of steps dropped, long runs first; a run whose absence keeps the violation stays out.
    for (qsizetype chunk = std::max<qsizetype>(1, actions.size() / 2); chunk >= 1; chunk /= 2) {
        // With 8 actions the runs dropped are 4, then 2, then 1 long; halving 1 gives 0 and ends
        // the loop. There is one pass for each length, so the result is short but not sure to be
        // the shortest possible.
        qsizetype start = 0;
        while (start < actions.size()) {
            // A run that reaches past the end just drops what is left there. The candidate may
            // come out empty, and is then not replayed.
            QList<WalkAction> candidate = actions.mid(0, start) + actions.mid(start + chunk);
            // On success `start` stays where it is, because the actions after the dropped run have
            // moved up to that place. It advances only past a run that is needed.
            if (!candidate.isEmpty() && fails(candidate))
                actions = candidate;
            else
                start += chunk;
        }
    }
    // Counts the replays, the first one included. The pointer may be null when the caller does not
    // want the number.
    if (tries)
        *tries = replays;
    return actions;
}

} // namespace brevandia::test
