#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// What a fuzz target makes of its bytes, and how it reports a broken rule.
namespace fuzz {

// The bytes as the text a user might have typed (invalid UTF-8 becomes replacement marks).
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The text cut at line breaks into at least `count` fields (missing ones empty).
inline QList<QString> fields(const uint8_t* data, size_t size, int count)
{
    QList<QString> parts = text(data, size).split(QChar('\n'));
    while (parts.size() < count)
        parts.append(QString());
    return parts;
}

// A broken rule is a finding: libFuzzer saves the input that broke it.
[[noreturn]] inline void broken(const char* rule, const QString& detail)
{
    std::fprintf(stderr, "Broken rule: %s\n  %s\n", rule, detail.toUtf8().constData());
    std::abort();
}

#define FUZZ_EXPECT(condition, detail)                                                             \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz::broken(#condition, (detail));                                                    \
    } while (false)

} // namespace fuzz
