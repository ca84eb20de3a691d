// The backup's drive answer: only a single letter ever picks a folder. With a drive_conn that
// folder is the prefix followed by the capital letter and must be a mounted volume; without
// one it is the listed external drive of that letter. Whatever else is typed (separators,
// dots, colons) picks nothing.
#include "FuzzInput.h"
#include "config/BackupDrives.h"

#include <QDir>
#include <QTemporaryDir>

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Drives E and F are mounted under a temp folder; folders a wrong answer could reach
    // are mounted too, so only the rule keeps them out.
    static QTemporaryDir drives;
    static QList<MountedVolume> volumes;
    static const bool made = [] {
        volumes.append({QStringLiteral("/"), QString(), true, false});
        for (const char* name : {"E", "F", "..", "E:", "e/x", "EE"}) {
            QDir(drives.path()).mkpath(QLatin1String(name));
            volumes.append({QDir(drives.path()).filePath(QLatin1String(name)), QString(), true,
                            false});
        }
        return true;
    }();
    (void)made;
    const QString prefix = drives.path() + QChar('/');
    const QString registerPath = QStringLiteral("/nessuna/cartella/registro.sqlite");
    const QString answer = fuzz::text(data, size);
    for (const std::optional<QString>& drivePrefix : {std::optional<QString>(prefix),
                                                      std::optional<QString>()}) {
        const DriveChoice choice =
            chooseDrive(answer, drivePrefix, volumes, registerPath, drives.path());
        FUZZ_EXPECT(choice.root.isEmpty() != choice.warning.isEmpty(), answer);
        if (choice.root.isEmpty())
            continue;
        FUZZ_EXPECT(answer.size() == 1 && answer.at(0).isLetter() && answer.at(0).unicode() < 128,
                    answer);
        if (drivePrefix)
            FUZZ_EXPECT(QDir(choice.root) == QDir(prefix + answer.toUpper()),
                        answer + " -> " + choice.root);
    }
    return 0;
}
