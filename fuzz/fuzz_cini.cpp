// agg.ini: any file content reads without a crash, and a key written with SetValue reads back
// as written, while keys of other sections keep their values.
#include "FuzzInput.h"
#include "config/Cini.h"

#include <QFile>
#include <QTemporaryDir>

using brevandia::Cini;

namespace {

Cini iniAt(const QString& path, const QString& section)
{
    Cini ini;
    ini.setFileName(path);
    ini.setApplicationKey(section);
    return ini;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("agg.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Cini ini = iniAt(path, QStringLiteral("db_remoto"));
    const Cini other = iniAt(path, QStringLiteral("altro"));
    const QString otherBefore = other.GetValue(QStringLiteral("z"), QStringLiteral("-"));
    (void)ini.GetText(QStringLiteral("prov_conn"));

    // A key name, with or without blanks around it, and a printable value without quotes.
    static const QString keys[] = {QStringLiteral("k"), QStringLiteral("prov_conn"),
                                   QStringLiteral(" db_conn\t"), QStringLiteral("Z")};
    const QString key = keys[size % 4];
    QString value = QStringLiteral("v");
    for (size_t i = 0; i < size && i < 60; ++i) {
        const char c = char(33 + data[i] % 94);
        value.append(c == '"' || c == '\'' ? QChar('x') : QChar(c));
    }
    if (!ini.SetValue(key, value))
        return 0;
    const QString back = ini.GetValue(key, QString());
    FUZZ_EXPECT(back == value, key + QStringLiteral(": ") + value + QStringLiteral(" -> ") + back);
    const QString otherAfter = other.GetValue(QStringLiteral("z"), QStringLiteral("-"));
    FUZZ_EXPECT(otherAfter == otherBefore, otherBefore + QStringLiteral(" -> ") + otherAfter);
    return 0;
}
