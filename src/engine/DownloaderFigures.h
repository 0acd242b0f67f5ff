#pragma once
// What the downloader writes in words and figures, read as values: sizes,
// durations, and the reason of an error told in a few words.
#include <QByteArrayView>
#include <QString>

namespace downloaderfigures {

// A size as the downloader writes it ("29.23MiB", "~ 1.5GiB", "512B") in
// bytes; 0 when unreadable.
double sizeBytes(QByteArrayView text);

// A duration as the downloader writes it ("00:07", "01:02:03") in seconds;
// -1 when unreadable (also a field of more than four digits).
int durationSeconds(QByteArrayView text);

// An error message as a person reads it: without the technical account of
// its cause ("(caused by ...)"), the site module's tag and the video's id
// ("[generic] None: "), and with a network error in its plain words.
QString shortReason(const QString &message);

} // namespace downloaderfigures
