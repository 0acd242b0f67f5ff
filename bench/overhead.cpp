// Overhead: the real yt-dlp downloads a 100 MB file from a local server, once
// alone and once through the application (address typed, ENTER, live panel),
// in each round. The two take turns at going first (a round's first run finds
// colder caches and the other's files just removed), and the medians of the
// rounds are compared (goal: at most 1.02).
//
// Then four such files at once: four yt-dlp processes started together by
// hand against the application with "Downloads at once" at 4 and the four
// addresses entered one after another, from the first start until the last
// has ended, rounds taking turns in the same way (goal: at most 1.05).
//
// The server runs in a process of its own, as a site does, so that the
// window's thread does no more than the application's own work.
//
//   build/bench/bench-overhead [megabytes] [rounds] [files at once]
#include "Drive.h"
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "support/FakeDownloader.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The middle value; the mean of the two middle ones for an even count.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// yt-dlp alone, once for each address and all started together, their output
// read and thrown away as the application's event loop would: the time until
// the last has ended.
qint64 alone(const QStringList &urls, const QString &folder)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    int running = 0;
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    for (const QString &url : urls) {
        auto &p = processes.emplace_back(std::make_unique<QProcess>());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setWorkingDirectory(folder);
        QObject::connect(p.get(), &QProcess::readyRead, p.get(), [q = p.get()] { q->readAll(); });
        QObject::connect(p.get(), &QProcess::finished, &loop, [&running, &loop] {
            if (--running == 0)
                loop.quit();
        });
        ++running;
        p->start(QStringLiteral("yt-dlp"),
                 {QStringLiteral("--retries"), QStringLiteral("0"), QStringLiteral("-o"),
                  folder + QStringLiteral("/alone-%(title)s.%(ext)s"), QStringLiteral("--"), url});
    }
    loop.exec();
    return t.elapsed();
}

// The same addresses entered in the address bar one after another, each
// while a slot is free: the time until the last run has ended (-1 when not
// every run succeeded).
qint64 throughApp(Form1 &f, const QStringList &urls)
{
    auto *controller = f.findChild<DownloadController *>();
    QElapsedTimer t;
    qint64 ms = -1;
    int succeeded = 0;
    const QMetaObject::Connection c = QObject::connect(controller, &DownloadController::RunFinished, &f,
                                                       [&](int, const RunEnding &e) {
                                                           succeeded += e.succeeded() ? 1 : 0;
                                                           ms = t.elapsed();
                                                       });
    t.start();
    for (const QString &url : urls) {
        f.Text1->setText(url);
        QTest::keyClick(f.Text1, Qt::Key_Return);
    }
    bench::waitIdle(*controller);
    QObject::disconnect(c);
    return succeeded == urls.size() ? ms : -1;
}

struct Figures
{
    double alone = 0, app = 0;
};

// Rounds in which yt-dlp alone and the application take turns at going
// first, each on the given addresses; the medians.
Figures takeTurns(Form1 &f, const QStringList &urls, const QString &folder, int count)
{
    std::vector<double> alones, apps;
    const auto fresh = [&folder] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };
    for (int r = 0; r < count; ++r) {
        const bool appFirst = r % 2 == 1;
        qint64 a = -1, b = -1;
        fresh();
        if (appFirst)
            b = throughApp(f, urls);
        else
            a = alone(urls, folder);
        fresh();
        if (appFirst)
            a = alone(urls, folder);
        else
            b = throughApp(f, urls);
        std::printf("%lld at once, round %d (%s first): alone %lld ms, through the application %lld ms\n",
                    (long long)urls.size(), r + 1, appFirst ? "application" : "alone", (long long)a, (long long)b);
        std::fflush(stdout);
        alones.push_back(double(a));
        apps.push_back(double(b));
    }
    fresh();
    return {median(alones), median(apps)};
}

// The server's process: serves the file until it is ended, having printed
// its port.
int serve(qint64 mb)
{
    MediaServer server(MediaServer::generate(mb * 1024 * 1024), 0);
    if (!server.start())
        return 1;
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv env;
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "serve") == 0)
        return serve(QByteArray(argv[2]).toLongLong());
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    const int count = std::max(1, argc > 2 ? QByteArray(argv[2]).toInt() : 6);
    const int atOnce = std::clamp(argc > 3 ? QByteArray(argv[3]).toInt() : 4, 2, 8);
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty()) {
        std::fprintf(stderr, "yt-dlp is not installed\n");
        return 2;
    }
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("serve"), QString::number(mb)});
    if (!server.waitForStarted() || !server.waitForReadyRead(120000))
        return 1;
    const int port = server.readLine().trimmed().toInt();
    // Every name on the server serves the same body; each address gives its
    // own file name.
    const auto url = [port](int i) { return QStringLiteral("http://127.0.0.1:%1/clip%2.mp4").arg(port).arg(i); };
    std::unique_ptr<Form1> f(StartUp::Main());
    const QString folder = env.home() + QStringLiteral("/bench");
    QDir().mkpath(folder);
    f->Label13[SaveLocationLabel]->setCaption(folder);
    QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));

    const Figures one = takeTurns(*f, {url(0)}, folder, count);
    std::printf("%lld MB, %d rounds taking turns: median alone %.0f ms, application %.0f ms, ratio %.3f\n",
                (long long)mb, count, one.alone, one.app, one.app / one.alone);
    std::printf("RESULT\t%lld MB download through the application (median of %d, taking turns; reference: yt-dlp "
                "alone)\t%.0f\tms\t%.0f\t<= 1.02x reference\n",
                (long long)mb, count, one.app, one.alone);

    QStringList urls;
    for (int i = 1; i <= atOnce; ++i)
        urls << url(i);
    if (!bench::setDownloadsAtOnce(*f, atOnce))
        return 1;
    const Figures several = takeTurns(*f, urls, folder, count);
    std::printf("%d x %lld MB at once, %d rounds taking turns: median alone %.0f ms, application %.0f ms, "
                "ratio %.3f\n",
                atOnce, (long long)mb, count, several.alone, several.app, several.app / several.alone);
    std::printf("RESULT\t%d x %lld MB at once through the application, %d at once (median of %d, taking turns; "
                "reference: %d yt-dlp started together)\t%.0f\tms\t%.0f\t<= 1.05x reference\n",
                atOnce, (long long)mb, atOnce, count, atOnce, several.app, several.alone);
    server.kill();
    server.waitForFinished();
    return one.app > 0 && several.app > 0 ? 0 : 1;
}
