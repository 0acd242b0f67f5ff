#pragma once
// Full and read-only folders for tests that run as root, whom permission bits
// never stop. The test body runs again in a child process inside a private
// user and mount namespace (`unshare -rm`), where it may mount a small tmpfs
// or make a folder a read-only bind mount; the parent passes or fails with
// the child.
//
//   void TstX::fullDisk()
//   {
//       ZOK_IN_MOUNT_NAMESPACE();
//       QVERIFY(mountns::mountTmpfs(folder, 64 * 1024));
//       ...
//   }
#include <QString>
#include <QtTest>

namespace mountns {

// This process is the child that runs inside the namespace.
bool inside();

enum class Outcome { Passed, Failed, Unavailable };
// Runs the current test function, with its data row, in a child inside a
// fresh namespace and waits for it.
Outcome runCurrentTestInside();

// Mounts an empty tmpfs of the given size on folder (made first if missing).
bool mountTmpfs(const QString &folder, qint64 bytes);
// Fills the file system that holds folder with a filler file until it takes
// no more bytes; returns false when it never filled up.
bool fill(const QString &folder);
// Makes folder (and everything below it) read-only.
bool makeReadOnly(const QString &folder);

} // namespace mountns

#define ZOK_IN_MOUNT_NAMESPACE()                                                                                  \
    do {                                                                                                          \
        if (!mountns::inside()) {                                                                                 \
            switch (mountns::runCurrentTestInside()) {                                                            \
            case mountns::Outcome::Passed: return;                                                                \
            case mountns::Outcome::Failed: QFAIL("the test failed in its mount namespace");                       \
            case mountns::Outcome::Unavailable:                                                                   \
                QSKIP("no user and mount namespace with a tmpfs (unshare -rm) on this machine");                  \
            }                                                                                                     \
        }                                                                                                         \
    } while (false)
