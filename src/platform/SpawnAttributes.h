#pragma once
// Attributes for a child process that starts clean: default handling for
// every signal and an empty signal mask, whatever this program has set for
// itself (Qt and the libraries it loads block or catch some).
#include <csignal>
#include <spawn.h>

namespace platform {

class CleanSpawnAttributes
{
public:
    // extraFlags: further POSIX_SPAWN_* flags, e.g. POSIX_SPAWN_SETSID.
    explicit CleanSpawnAttributes(short extraFlags = 0)
    {
        posix_spawnattr_init(&m_attr);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&m_attr, &all);
        posix_spawnattr_setsigmask(&m_attr, &none);
        posix_spawnattr_setflags(&m_attr,
                                 static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | extraFlags));
    }
    ~CleanSpawnAttributes() { posix_spawnattr_destroy(&m_attr); }
    CleanSpawnAttributes(const CleanSpawnAttributes &) = delete;
    CleanSpawnAttributes &operator=(const CleanSpawnAttributes &) = delete;

    const posix_spawnattr_t *get() const { return &m_attr; }

private:
    posix_spawnattr_t m_attr;
};

} // namespace platform
