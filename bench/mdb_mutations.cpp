// Damaged Access files against the child reader: copies of the sample files with bytes
// flipped, pages overwritten or zeroed, or the file cut short, each read by brevandia-admin
// read-access under the program's time and memory limits. Prints how many runs ended in a
// whole answer, a refusal, a hang (killed at the time limit) or a crash, and the slowest run;
// the sample files are only read (copied to a temporary folder first).
//   mdb_mutations [--runs N] [--seed S] [--seconds T] [--keep FOLDER]
#include "config/AccessReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <map>

using namespace brevandia;

namespace {

constexpr int kPage = 4096; // Jet 4 page size: damage that hits whole pages

// A file that can't be opened gives an empty array, just as an empty file does; the caller sees no
// difference between the two.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One damaged copy; `how` names the damage for the figures.
QByteArray mutate(QByteArray bytes, QRandomGenerator& random, QString& how)
{
    // bytes came in by value, so the damage stays in this copy and the caller's original can serve
    // later runs. The draws below need a sample of at least two whole pages: one case picks among
    // the pages after the first, another among the lengths beyond it.
    const qsizetype size = bytes.size();
    // The first page holds the header the reader checks before libmdb: damage past it too.
    const auto offset = [&] { return qsizetype(random.bounded(quint64(size))); };
    // Five kinds of damage, equally likely. Each case draws its own count of random numbers, so
    // adding a case or a draw changes what every later run of the same seed does.
    switch (random.bounded(5)) {
    // One to sixteen flips, each at an offset drawn afresh. The same bit can be drawn twice, which
    // puts it back as it was.
    case 0: {
        const int flips = 1 + int(random.bounded(16));
        for (int i = 0; i < flips; ++i)
            bytes[offset()] ^= char(1 << random.bounded(8));
        how = QStringLiteral("bit");
        break;
    }
    // A new value may equal the old one, so 64 is the upper limit of bytes changed, not their
    // exact number.
    case 1: {
        const int changes = 1 + int(random.bounded(64));
        for (int i = 0; i < changes; ++i)
            bytes[offset()] = char(random.bounded(256));
        how = QStringLiteral("byte");
        break;
    }
    // The integer division leaves a partial last page out of the draw; page 0, with the header,
    // can be drawn here.
    case 2: {
        const qsizetype page = qsizetype(random.bounded(quint64(size / kPage))) * kPage;
        for (qsizetype i = page; i < page + kPage && i < size; ++i)
            bytes[i] = char(random.bounded(256));
        how = QStringLiteral("pagina casuale");
        break;
    }
    // Starts from page 1 and zeroes from a random point to the end of that page. With ten pages
    // the draw is 0 to 8, so pages 1 to 9: page 3 begins at 12288, and an inner offset of 1000
    // clears bytes 13288 to 16383.
    case 3: {
        const qsizetype page = qsizetype(1 + random.bounded(quint64(size / kPage - 1))) * kPage;
        const qsizetype from = page + qsizetype(random.bounded(kPage));
        for (qsizetype i = from; i < page + kPage && i < size; ++i)
            bytes[i] = 0;
        how = QStringLiteral("pagina azzerata");
        break;
    }
    // Keeps the whole first page and loses at least the last byte: a file of 40960 bytes ends up
    // between 4096 and 40959 long.
    default:
        bytes.truncate(qsizetype(kPage + random.bounded(quint64(size - kPage))));
        how = QStringLiteral("troncato");
        break;
    }
    return bytes;
}

// These words are also the keys of the counts in main, which compares against "blocchi" and
// "crash" and prints a fixed list of names: a word changed here must change there as well.
QString kindName(AccessReadFailure::Kind kind)
{
    switch (kind) {
    case AccessReadFailure::Kind::Refused:
        return QStringLiteral("rifiuti");
    case AccessReadFailure::Kind::TimedOut:
        return QStringLiteral("blocchi");
    case AccessReadFailure::Kind::Crashed:
        return QStringLiteral("crash");
    case AccessReadFailure::Kind::Cancelled:
        return QStringLiteral("annullati");
    case AccessReadFailure::Kind::NoReader:
        return QStringLiteral("lettore assente");
    }
    return QString();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    int runs = 300;
    quint32 seed = 1;
    // Only the program and the seconds are set here; the memory limit stays at the default of
    // AccessReadLimits and is printed with the totals.
    AccessReadLimits limits;
    limits.program = QStringLiteral(BREVANDIA_ADMIN);
    limits.seconds = 5;
    QString keep;
    const QStringList args = application.arguments().mid(1);
    // Options are read strictly in pairs of name and value. An unknown name is skipped along with
    // its value, a last name without a value is ignored, and a number that can't be parsed becomes
    // 0.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--runs"))
            runs = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QStringLiteral("--seconds"))
            limits.seconds = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--keep"))
            keep = args[i + 1];
    }
    // The environment variable takes the place of the folder fixed at build time.
    const QString samples =
        qEnvironmentVariable("BREVANDIA_TESTDATA", QStringLiteral(BREVANDIA_TESTDATA)) +
        QStringLiteral("/access");
    QTemporaryDir work;
    QList<QByteArray> originals;
    QStringList names;
    // entryList sorts by name, so a sample keeps its index as long as the folder holds the same
    // files. names and originals are filled together and share that index.
    for (const QString& name : QDir(samples).entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
        const QString copy = work.filePath(name);
        QFile::copy(QDir(samples).filePath(name), copy);
        originals << readAll(copy);
        names << name;
    }
    if (originals.isEmpty()) {
        out << "Nessun file .mdb in " << samples << Qt::endl;
        return 1;
    }
    if (!keep.isEmpty())
        QDir().mkpath(keep);

    // One generator picks both the sample and the damage, and nothing timed feeds back into it:
    // the same seed over the same samples repeats the same files, and a larger --runs only adds
    // runs at the end.
    QRandomGenerator random(seed);
    std::map<QString, int> outcomes;
    std::map<QString, std::map<QString, int>> byDamage;
    qint64 slowest = 0;
    QElapsedTimer total;
    total.start();
    const QString damaged = work.filePath(QStringLiteral("danneggiato.mdb"));
    for (int run = 0; run < runs; ++run) {
        const int sample = int(random.bounded(originals.size()));
        QString how;
        const QByteArray bytes = mutate(originals[sample], random, how);
        // The same path is rewritten at every run, hence Truncate: without it a shorter copy would
        // keep the tail of the previous one. A failed or short write ends the program, since the
        // file would carry damage other than that recorded.
        QFile file(damaged);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            return 1;
        // Closed before the read starts, so that buffered bytes reach the file the child opens.
        file.close();
        QString outcome;
        QElapsedTimer elapsed;
        elapsed.start();
        try {
            readAccessInChild(damaged, limits);
            outcome = QStringLiteral("letti");
        } catch (const AccessReadFailure& failure) {
            outcome = kindName(failure.kind());
        }
        // Taken after the catch, so refusals and timeouts count towards the slowest run as well as
        // whole answers.
        slowest = std::max(slowest, elapsed.elapsed());
        ++outcomes[outcome];
        ++byDamage[how][outcome];
        // Must come before the next run overwrites the damaged file. The run number in the kept
        // name leads back to the seed; QFile::copy doesn't replace a file already there.
        if (outcome == QStringLiteral("blocchi") || outcome == QStringLiteral("crash")) {
            out << "  run " << run << " (" << names[sample] << ", " << how << "): " << outcome
                << Qt::endl;
            if (!keep.isEmpty())
                QFile::copy(damaged, QDir(keep).filePath(
                                         QStringLiteral("run-%1-%2.mdb").arg(run).arg(outcome)));
        }
    }
    out << "file danneggiati: " << runs << " (seme " << seed << ", limite " << limits.seconds
        << " s, " << (limits.memoryBytes >> 20) << " MB)" << Qt::endl;
    // Indexing the map gives 0 for an outcome that never came up. Cancelled reads and a missing
    // reader appear only in the lines by damage below.
    for (const QString& name : {QStringLiteral("letti"), QStringLiteral("rifiuti"),
                                QStringLiteral("blocchi"), QStringLiteral("crash")})
        out << "  " << name << ": " << outcomes[name] << Qt::endl;
    for (const auto& [how, counts] : byDamage) {
        out << "  " << how << ":";
        for (const auto& [name, count] : counts)
            out << " " << name << " " << count;
        out << Qt::endl;
    }
    out << "lettura più lenta: " << slowest << " ms; in tutto " << total.elapsed() / 1000 << " s"
        << Qt::endl;
    return 0;
}
