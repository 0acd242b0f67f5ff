#pragma once
// Media made by ffmpeg for the tests (streams, manifests and their
// fragments). What a set of ffmpeg arguments makes is kept in the build's
// test cache, so that the programs and entries that serve the same media
// make it once.
#include <QString>
#include <QStringList>

// The folder holding what `ffmpeg -v error <arguments>` made when run inside
// it (made once per build, per ffmpeg and per arguments), or an empty string
// when ffmpeg failed; *error then says why.
QString generatedMedia(const QStringList &arguments, QString *error = nullptr);
