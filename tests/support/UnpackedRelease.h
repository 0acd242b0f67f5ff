#pragma once
// The downloader's release file is a Python zip archive, and Python compiles
// every module it imports from an archive again at each start (about a
// second a run). Where a test needs that release's behaviour but not the
// archive form itself, it runs the same release unpacked, with its compiled
// modules kept between runs, through a small launcher.
#include <QString>

// The launcher of the unpacked release (made once per build and kept in the
// build's test cache), or an empty string when it could not be made.
QString unpackedRelease(const QString &archive);

// Puts a downloader in place for a real download in the test's application
// folder: Debian's on PATH when release is empty, else that release,
// unpacked. Returns why it cannot run here (the test skips), "!" and what
// went wrong (the test fails), or an empty string when it is in place.
QString useRealDownloader(const QString &release);
