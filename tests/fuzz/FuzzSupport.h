#pragma once
// What the fuzz targets share: the input as Qt types, a private world for the
// readers that touch settings or data folders, the application object for
// those that need widgets, and a check that stops the run on a broken
// invariant (libFuzzer keeps the input that caused it).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class TestEnv;

namespace fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString utf8(const uint8_t *data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// HOME, the XDG folders and the application folder in a temporary folder,
// set up once, before anything reads them.
TestEnv &world();
// The application object (offscreen), created once inside the private world.
void application();

[[noreturn]] void fail(const char *file, int line, const char *condition);

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition))                                                                                         \
            fuzz::fail(__FILE__, __LINE__, #condition);                                                           \
    } while (0)
