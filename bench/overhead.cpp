// Overhead: the real yt-dlp downloads a 100 MB file from a local server, once
// alone and once through the application (address typed, ENTER, live panel),
// in each round. The two take turns at going first (a round's first run finds
// colder caches and the other's files just removed), and the medians of the
// rounds are compared (goal: at most 1.02).
//
//   build/bench/bench-overhead [megabytes] [rounds]
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "support/FakeDownloader.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

// yt-dlp alone, its output read and thrown away, the event loop running
// (the server lives in this process).
qint64 alone(const QString &url, const QString &folder)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("yt-dlp"),
            {QStringLiteral("--retries"), QStringLiteral("0"), QStringLiteral("-o"),
             folder + QStringLiteral("/alone-%(title)s.%(ext)s"), QStringLiteral("--"), url});
    QEventLoop loop;
    QObject::connect(&p, &QProcess::readyRead, &p, [&] { p.readAll(); });
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return t.elapsed();
}

qint64 throughApp(Form1 &f, const QString &url)
{
    QElapsedTimer t;
    auto *controller = f.findChild<DownloadController *>();
    qint64 ms = -1;
    QObject::connect(controller, &DownloadController::RunFinished, &f, [&] { ms = t.elapsed(); });
    f.Text1->setText(url);
    t.start();
    QTest::keyClick(f.Text1, Qt::Key_Return);
    QObject::disconnect(controller, &DownloadController::RunFinished, &f, nullptr);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv env;
    QApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    const int rounds = std::max(1, argc > 2 ? QByteArray(argv[2]).toInt() : 6);
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty()) {
        std::fprintf(stderr, "yt-dlp is not installed\n");
        return 2;
    }
    MediaServer server(MediaServer::generate(mb * 1024 * 1024), 0);
    if (!server.start())
        return 1;
    std::unique_ptr<Form1> f(StartUp::Main());
    const QString folder = env.home() + QStringLiteral("/bench");
    QDir().mkpath(folder);
    f->Label13[SaveLocationLabel]->setCaption(folder);
    QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));

    std::vector<double> alones, apps;
    for (int r = 0; r < rounds; ++r) {
        const auto fresh = [&folder] {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        };
        const bool appFirst = r % 2 == 1;
        qint64 a = -1, b = -1;
        fresh();
        if (appFirst)
            b = throughApp(*f, server.url());
        else
            a = alone(server.url(), folder);
        fresh();
        if (appFirst)
            a = alone(server.url(), folder);
        else
            b = throughApp(*f, server.url());
        std::printf("round %d (%s first): alone %lld ms, through the application %lld ms\n", r + 1,
                    appFirst ? "application" : "alone", (long long)a, (long long)b);
        alones.push_back(double(a));
        apps.push_back(double(b));
    }
    const double medianAlone = median(alones), medianApp = median(apps);
    std::printf("%lld MB, %d rounds taking turns: median alone %.0f ms, application %.0f ms, ratio %.3f\n",
                (long long)mb, rounds, medianAlone, medianApp, medianApp / medianAlone);
    std::printf("RESULT\t%lld MB download through the application (median of %d, taking turns; reference: yt-dlp "
                "alone)\t%.0f\tms\t%.0f\t<= 1.02x reference\n",
                (long long)mb, rounds, medianApp, medianAlone);
    return 0;
}
