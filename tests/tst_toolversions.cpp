// Reading the versions of yt-dlp, ffmpeg and the JavaScript runtimes from
// their own output, in the background with a time limit.
#include "downloader/ToolVersions.h"
#include "support/Await.h"
#include "support/ScriptFile.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Tables of sample text check how ToolVersions parses program output, judges versions and words
// its message about runtimes. Each function ending in _data fills a table, and Qt Test runs the
// function of the same name once per row. The last three tests run VersionReader on a temporary
// directory, filled with small shell scripts or left empty, so programs installed on the machine
// do not decide the result. The reader answers through a callback after read() has returned, so
// these tests wait with the event loop running before they look at the probe.
Q_DECLARE_METATYPE(ToolVersions::Probe)

class TstToolVersions : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void supported_data();
    void supported();
    void lines_data();
    void lines();
    void readsFakePrograms_data();
    void readsFakePrograms();
    void hangingRuntimeIsCutOff();
    void missingProgram();
};

namespace {
// Builds a result by hand, without running anything. An empty path means the program was not
// found, so probe("node", "", false) is a missing node, while probe("node", "") is an installed
// one whose version could not be read.
ToolVersions::Probe probe(const char *name, const char *version, bool found = true)
{
    ToolVersions::Probe p;
    p.name = QLatin1String(name);
    p.version = QLatin1String(version);
    if (found)
        p.path = QStringLiteral("/usr/bin/") + p.name;
    return p;
}
} // namespace

void TstToolVersions::parse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("expected");
    QTest::newRow("yt-dlp release") << "yt-dlp" << QByteArray("2026.08.19\n") << "2026.08.19";
    QTest::newRow("yt-dlp debian") << "yt-dlp" << QByteArray("2023.03.04\n") << "2023.03.04";
    QTest::newRow("yt-dlp nightly") << "yt-dlp" << QByteArray("2026.08.19.232611\n") << "2026.08.19.232611";
    // The version may come after other lines, so looking at the first line alone is not enough.
    QTest::newRow("yt-dlp warning first")
        << "yt-dlp" << QByteArray("WARNING: something\n2026.08.19\n") << "2026.08.19";
    // A date inside a sentence must not count: for yt-dlp the version has to stand on a line of
    // its own.
    QTest::newRow("yt-dlp error text") << "yt-dlp" << QByteArray("Traceback 2026.08.19 boom\n") << "";
    // The packaging suffix belongs to the version, which ends at the next space.
    QTest::newRow("ffmpeg debian")
        << "ffmpeg" << QByteArray("ffmpeg version 5.1.8-0+deb12u1 Copyright (c) 2000-2025 the FFmpeg developers\n")
        << "5.1.8-0+deb12u1";
    QTest::newRow("ffmpeg nothing") << "ffmpeg" << QByteArray("usage: ffmpeg\n") << "";
    // The second line carries the number of another component, 13.5, which must not be taken for
    // deno's own.
    QTest::newRow("deno")
        << "deno" << QByteArray("deno 2.3.1 (stable, release, x86_64-unknown-linux-gnu)\nv8 13.5\n") << "2.3.1";
    QTest::newRow("node") << "node" << QByteArray("v22.3.0\n") << "22.3.0";
    // A partly numeric version gives nothing at all, rather than a shortened 22.
    QTest::newRow("node garbage") << "node" << QByteArray("v22.x\n") << "";
    QTest::newRow("bun") << "bun" << QByteArray("1.2.11\n") << "1.2.11";
    QTest::newRow("quickjs")
        << "qjs" << QByteArray("QuickJS version 2024-01-13\nusage: qjs [options]\n") << "2024-01-13";
    // The name selects the expected format, so a well-formed version from a name that is not known
    // still gives an empty string.
    QTest::newRow("unknown program") << "perl" << QByteArray("v5.36.0\n") << "";
}

void TstToolVersions::parse()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, output);
    QFETCH(QString, expected);
    QCOMPARE(ToolVersions::parse(name, output), expected);
}

void TstToolVersions::supported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("expected");
    // The minimum itself is enough, and a missing third part does not make 2.3 too old.
    QTest::newRow("deno 2.3") << "deno"
                              << "2.3" << true;
    // The parts are compared from the left: 2 is below 3 in the second place, so the 12 after it
    // no longer matters.
    QTest::newRow("deno 2.2.12") << "deno"
                                 << "2.2.12" << false;
    // Parts compare as numbers. As text, "10" would sort before "2" and this row would fail.
    QTest::newRow("deno 10.0.0") << "deno"
                                 << "10.0.0" << true;
    QTest::newRow("node 22.0.0") << "node"
                                 << "22.0.0" << true;
    QTest::newRow("node 21.7.3") << "node"
                                 << "21.7.3" << false;
    QTest::newRow("node 18.19.0") << "node"
                                  << "18.19.0" << false;
    QTest::newRow("bun 1.2.11") << "bun"
                                << "1.2.11" << true;
    QTest::newRow("bun 1.2.10") << "bun"
                                << "1.2.10" << false;
    // The same trap in the second part: 10 is more than 2, although "1.10" sorts before "1.2" as
    // text.
    QTest::newRow("bun 1.10.0") << "bun"
                                << "1.10.0" << true;
    QTest::newRow("quickjs 2023-12-09") << "qjs"
                                        << "2023-12-09" << true;
    QTest::newRow("quickjs 2021-03-27") << "qjs"
                                        << "2021-03-27" << false;
    QTest::newRow("quickjs 2024-01-13") << "qjs"
                                        << "2024-01-13" << true;
    // A version that could not be read counts as unsupported.
    QTest::newRow("empty version") << "node"
                                   << "" << false;
    // Without a known minimum no version is high enough, not even 99.
    QTest::newRow("unknown runtime") << "perl"
                                     << "99" << false;
}

void TstToolVersions::supported()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, expected);
    QCOMPARE(ToolVersions::supported(name, version), expected);
}

void TstToolVersions::lines_data()
{
    QTest::addColumn<QList<ToolVersions::Probe>>("runtimes");
    QTest::addColumn<QString>("expected");
    // These minimums repeat the limits tested in supported_data(), so a changed limit has to be
    // updated in both tables.
    const QString wanted = QStringLiteral("deno 2.3, node 22, bun 1.2.11 or QuickJS 2023-12-09 or newer");
    QTest::newRow("none")
        << QList<ToolVersions::Probe>{probe("deno", "", false), probe("node", "", false)}
        << QStringLiteral("JavaScript runtime: none found. Install %1 for full support of YouTube.").arg(wanted);
    // The missing deno is left out of the message; only runtimes that were found are called too
    // old.
    QTest::newRow("old node") << QList<ToolVersions::Probe>{probe("deno", "", false), probe("node", "18.19.0")}
                              << QStringLiteral("JavaScript runtime: node 18.19.0 is too old. Install %1 for full "
                                                "support of YouTube.")
                                     .arg(wanted);
    // A runtime that is present but has no readable version is listed with the old ones, and two
    // names turn "is" into "are".
    QTest::newRow("two old")
        << QList<ToolVersions::Probe>{probe("deno", "2.0.0"), probe("node", "")}
        << QStringLiteral("JavaScript runtime: deno 2.0.0, node (version unknown) are too old. "
                          "Install %1 for full support of YouTube.")
               .arg(wanted);
    // One supported runtime is enough, and the old one ahead of it is not mentioned.
    QTest::newRow("old deno, new node")
        << QList<ToolVersions::Probe>{probe("deno", "2.0.0"), probe("node", "22.3.0")}
        << QStringLiteral("JavaScript runtime: node 22.3.0 (full support of YouTube).");
    // When both are supported, the first in the list is named, so the order of the list matters.
    QTest::newRow("new deno first") << QList<ToolVersions::Probe>{probe("deno", "2.5.1"), probe("node", "22.3.0")}
                                    << QStringLiteral("JavaScript runtime: deno 2.5.1 (full support of YouTube).");
}

void TstToolVersions::lines()
{
    QFETCH(QList<ToolVersions::Probe>, runtimes);
    QFETCH(QString, expected);
    QCOMPARE(ToolVersions::runtimeLine(runtimes), expected);
}

void TstToolVersions::readsFakePrograms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("isSupported");
    QTest::newRow("old ffmpeg")
        << "ffmpeg" << QByteArray("echo 'ffmpeg version 4.4.2 Copyright'") << "4.4.2" << false;
    // The script prints only when its first argument is -version, so this row also checks how
    // ffmpeg is called. Support is false even for 7.1 because supported() judges JavaScript
    // runtimes only.
    QTest::newRow("new ffmpeg")
        << "ffmpeg" << QByteArray("[ \"$1\" = -version ] && echo 'ffmpeg version 7.1 C'") << "7.1" << false;
    QTest::newRow("old deno") << "deno" << QByteArray("echo 'deno 2.2.0 (stable)'") << "2.2.0" << false;
    QTest::newRow("new deno") << "deno" << QByteArray("echo 'deno 2.5.1 (stable)'") << "2.5.1" << true;
    QTest::newRow("old node") << "node" << QByteArray("echo v18.19.0") << "18.19.0" << false;
    // Node has to be asked with two dashes, unlike ffmpeg; otherwise the script prints nothing.
    QTest::newRow("new node")
        << "node" << QByteArray("[ \"$1\" = --version ] && echo v22.3.0") << "22.3.0" << true;
    // A program that exits with an error still counts as having run, but yields no version.
    QTest::newRow("node failing") << "node" << QByteArray("echo oops >&2; exit 1") << "" << false;
}

void TstToolVersions::readsFakePrograms()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    QFETCH(QString, version);
    QFETCH(bool, isSupported);
    QTemporaryDir bin;
    writeScript(bin.filePath(name), body);
    VersionReader reader;
    reader.setSearchPath(bin.path());
    // Stays empty until the callback comes, which tells "no answer yet" from an answer with an
    // empty version.
    std::optional<ToolVersions::Probe> got;
    reader.read(name, QString(), [&](const ToolVersions::Probe &p) { got = p; });
    AWAIT_VERIFY(got.has_value());
    // The path shows that the script was run and not an installed program of the same name.
    QCOMPARE(got->path, bin.filePath(name));
    QVERIFY(got->ran);
    QCOMPARE(got->version, version);
    QCOMPARE(ToolVersions::supported(name, got->version), isSupported);
}

void TstToolVersions::hangingRuntimeIsCutOff()
{
    QTemporaryDir bin;
    // With exec the shell becomes sleep, so the process that hangs is the one the reader started.
    // Otherwise ending the shell could leave sleep behind, still holding the output open.
    writeScript(bin.filePath(QStringLiteral("deno")), "exec sleep 60");
    writeScript(bin.filePath(QStringLiteral("node")), "echo v22.3.0");
    VersionReader reader;
    reader.setSearchPath(bin.path());
    // Must stay far below the sleep and the wait further down, yet leave node enough time to start
    // and answer.
    reader.setTimeLimit(300);
    // The event loop keeps answering while the runtime hangs.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QList<ToolVersions::Probe> got;
    // The hanging deno is asked first on purpose: if the reads ran one after another, node could
    // not answer before it.
    for (const QString &name : {QStringLiteral("deno"), QStringLiteral("node")})
        reader.read(name, QString(), [&](const ToolVersions::Probe &p) { got << p; });
    QVERIFY(got.isEmpty()); // nothing waited for in the call
    AWAIT_COMPARE_WITH_TIMEOUT(got.size(), 2, 10000);
    QCOMPARE(got[0].name, QStringLiteral("node")); // answered first, while deno still hung
    QCOMPARE(got[1].name, QStringLiteral("deno"));
    // Being cut off is reported apart from running: ran stays false here, while a script that
    // exits with an error has it true.
    QVERIFY(got[1].timedOut);
    QVERIFY(!got[1].ran);
    QCOMPARE(got[1].version, QString());
    QVERIFY(ticks > 0);
    // Passed in the order asked, not the order answered. The deno without a version is skipped and
    // node is named.
    QCOMPARE(ToolVersions::runtimeLine({got[1], got[0]}),
             QStringLiteral("JavaScript runtime: node 22.3.0 (full support of YouTube)."));
}

void TstToolVersions::missingProgram()
{
    // Left empty, so ffmpeg is not found even on a machine that has it.
    QTemporaryDir bin;
    VersionReader reader;
    reader.setSearchPath(bin.path());
    std::optional<ToolVersions::Probe> got;
    reader.read(QStringLiteral("ffmpeg"), QString(), [&](const ToolVersions::Probe &p) { got = p; });
    // Even with nothing to start, the answer must not come from inside read(), so a caller sees
    // the same order of events whether or not the program exists.
    QVERIFY(!got.has_value());
    AWAIT_VERIFY(got.has_value());
    QCOMPARE(got->path, QString());
    QCOMPARE(ToolVersions::ffmpegLine(*got),
             QStringLiteral("ffmpeg: not found. Install it (sudo apt-get install ffmpeg) to merge separate video "
                            "and audio into one file."));
}

ZOK_TEST_MAIN(TstToolVersions)
#include "tst_toolversions.moc"
