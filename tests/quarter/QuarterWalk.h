#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace brevandia::test {

// A random walk over the real quarterly window and its RIA details window, as a person uses
// them: typing and picking years and labels, clicking and arrowing through the grids, adding,
// changing and deleting periods, RIAs, items and volunteers, printing the statement, opening
// and closing windows by every means, answering each question yes or no. After every step the
// register, the windows and any statement printed are checked against plain SQL of the walk's
// own, never against the program's queries. The same seed gives the same walk.

// One thing a person does, as data: drawn from the seed, completed when done with the entry or
// row it reached, and replayed as it stands (an entry or row no longer there makes the step a
// no-op).
struct WalkAction
{
    enum class Kind {
        OpenQuarterly, // the main menu opens a new quarterly window
        Type,          // click into `target`, type `text`, then `ending`
        Pick,          // pick entry `text` (else entry `index`) of combo box `target`
        ClickRow,      // mouse click on the row of identifier `text` (else row `index`)
        ArrowKey,      // Up (index -1) or Down (+1) in grid `target`
        Click,         // mouse click on button `target`; questions answered `yes`
        Close,         // the window's close button (title bar)
    };
    enum class Window { Quarterly, Details };
    enum class Ending { None, Enter, Tab };

    Kind kind = Kind::Click;
    Window window = Window::Quarterly;
    QString target;
    QString text;
    int index = 0;
    bool selectAll = false;
    Ending ending = Ending::None;
    bool yes = true;
};

struct WalkViolation
{
    int step = 0;   // 1-based; 0 for the register as seeded
    QString kind;   // a short key, the same for the same fault
    QString detail; // what differs, in words
};

struct WalkResult
{
    unsigned seed = 0;
    int steps = 0;               // steps taken
    int writingSteps = 0;        // steps after which the register differed
    int statements = 0;          // statements printed and checked
    QStringList missingControls; // controls the walk drives or reads that a window lacks
    QList<WalkViolation> violations;
    QStringList log;           // one entry a step, boxes and answers included
    QList<WalkAction> actions; // the steps taken, for a replay
    double seconds = 0;

    bool ok() const { return violations.isEmpty(); }
    // Seed, first violation, and the numbered steps up to it.
    QString report() const;
};

struct WalkOptions
{
    int steps = 300;
    // Stop at the first violation (the state after it may hold consequences of it); else go
    // on and keep the first violation of each kind.
    bool stopAtFirst = true;
    // Kinds to leave out of the checks (to look past a known fault).
    QStringList ignoredKinds;
};

// Runs `options.steps` steps drawn from `seed` on a fresh register seeded from it.
WalkResult runQuarterWalk(unsigned seed, const WalkOptions& options);

// Runs the given actions on the register of `seed`; stops at the first violation that is not
// ignored.
WalkResult replayQuarterWalk(unsigned seed, const QList<WalkAction>& actions,
                             const WalkOptions& options);

// The shortest list of steps found, by dropping runs of steps, that still ends in a violation
// of `kind`; `tries` counts the replays.
QList<WalkAction> shrinkQuarterWalk(unsigned seed, QList<WalkAction> actions, const QString& kind,
                                    const WalkOptions& options, int* tries = nullptr);

} // namespace brevandia::test
