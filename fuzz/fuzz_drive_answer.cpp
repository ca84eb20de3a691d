// The backup's drive answer: only a single letter ever names a folder, and that folder is the
// prefix followed by the capital letter, whatever else is typed (separators, dots, colons).
#include "FuzzInput.h"
#include "config/Backup.h"

#include <QDir>
#include <QTemporaryDir>

using namespace brevandia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Drives E and F exist under a temp folder; so do folders a wrong answer could reach.
    static QTemporaryDir drives;
    static const bool made = [] {
        for (const char* name : {"E", "F", "..", "E:", "e/x", "EE"})
            QDir(drives.path()).mkpath(QLatin1String(name));
        return true;
    }();
    (void)made;
    const QString prefix = drives.path() + QChar('/');
    const QString answer = fuzz::text(data, size);
    if (const std::optional<QString> root = driveRoot(answer, prefix, drives.path())) {
        FUZZ_EXPECT(answer.size() == 1 && answer.at(0).isLetter() && answer.at(0).unicode() < 128,
                    answer);
        FUZZ_EXPECT(QDir(*root) == QDir(prefix + answer.toUpper()), answer + " -> " + *root);
    }
    return 0;
}
