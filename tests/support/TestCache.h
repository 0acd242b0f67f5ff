#pragma once
// Folders kept in the build's test cache: what is costly to make (an
// unpacked release, generated media) is made once per build and shared by
// every test program that needs it.
#include <QString>
#include <functional>

// Where the folder `group/name` of the cache is (made or not).
QString cachePath(const QString &group, const QString &name);

// The folder `group/name` of the cache, made by make() when it is not there
// yet. make() fills a scratch folder beside the final place, which is then
// renamed into it, so that test programs running at the same time never see
// half of it. An empty string when the folder could not be made; *error
// (when given) then says why.
QString cachedFolder(const QString &group, const QString &name,
                     const std::function<bool(const QString &scratch, QString *why)> &make,
                     QString *error = nullptr);
