// The target-site line under the address bar: the host cut out of the
// address, shown at once, then its address when the lookup answers.
#include "app/StartUp.h"
#include "platform/HostLookup.h"
#include "sites/TargetSite.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {

// Lookups that wait until the test answers them, in any order.
class ScriptedLookup : public platform::HostLookup
{
public:
    void lookup(const QString &host, QObject *context, Answer answer) override
    {
        hosts << host;
        m_pending.push_back({QPointer<QObject>(context), std::move(answer)});
    }
    // Answers the i-th lookup started (from 0), as the event loop would.
    void answer(int i, const QString &dotted)
    {
        const auto &[context, reply] = m_pending.at(i);
        if (context)
            reply(dotted);
    }
    QStringList hosts;

private:
    std::vector<std::pair<QPointer<QObject>, Answer>> m_pending;
};

} // namespace

class TstTargetSite : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    std::unique_ptr<ScriptedLookup> lookup;
    TargetSite *site = nullptr;

private slots:
    void init();
    void cleanup();
    void hostOf_data();
    void hostOf();
    void lineShowsAddressThreeBlanksAndHost_data();
    void lineShowsAddressThreeBlanksAndHost();
    void newHostShownAtOnceWhileTheLookupRuns();
    void olderAnswerAfterNewerStartIsIgnored_data();
    void olderAnswerAfterNewerStartIsIgnored();
    void addressWithoutSlashesChangesNothing();
    void realResolverAnswersForLoopback();
};

void TstTargetSite::init()
{
    testEnv().reset();
    lookup = std::make_unique<ScriptedLookup>();
    platform::setHostLookup(lookup.get());
    f.reset(StartUp::Main());
    site = f->findChild<TargetSite *>();
    QVERIFY(site);
}

void TstTargetSite::cleanup()
{
    f.reset();
    platform::setHostLookup(nullptr);
    lookup.reset();
}

void TstTargetSite::hostOf_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::newRow("path") << "https://www.example.com/watch?v=1"
                          << "www.example.com";
    QTest::newRow("no path") << "https://www.example.com"
                             << "www.example.com";
    QTest::newRow("port kept") << "http://127.0.0.1:8080/x"
                               << "127.0.0.1:8080";
    QTest::newRow("case and trailing dot kept") << "https://WWW.Example.com./x"
                                                << "WWW.Example.com.";
    QTest::newRow("leading blanks") << "   https://a.example/x"
                                    << "a.example";
    QTest::newRow("user and password removed") << "https://user:secret@a.example/x"
                                               << "a.example";
    QTest::newRow("user removed, no path") << "https://user@a.example"
                                           << "a.example";
    QTest::newRow("at sign in the query") << "https://site.example?ref=a@b"
                                          << "site.example";
    QTest::newRow("at sign in the path") << "https://site.example/u/a@b"
                                         << "site.example";
    QTest::newRow("at sign in the fragment") << "https://site.example#me@there"
                                             << "site.example";
    QTest::newRow("query right after the host") << "https://site.example?v=1"
                                                << "site.example";
    QTest::newRow("credentials and an at sign in the query") << "https://u:p@site.example?x=a@b"
                                                             << "site.example";
    QTest::newRow("nothing after the slashes") << "https://"
                                               << "";
    QTest::newRow("no scheme") << "a.example/x" << QString();
}

void TstTargetSite::hostOf()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QCOMPARE(TargetSite::hostOf(address), host);
    QCOMPARE(TargetSite::hostOf(address).isNull(), host.isNull());
}

void TstTargetSite::lineShowsAddressThreeBlanksAndHost_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("looked");
    QTest::addColumn<QString>("line");
    QTest::newRow("resolved") << "https://video.example/watch?v=1"
                              << "192.0.2.7"
                              << "video.example"
                              << "192.0.2.7   video.example";
    QTest::newRow("not resolved") << "http://127.0.0.1:8080/x"
                                  << ""
                                  << "127.0.0.1:8080"
                                  << "   127.0.0.1:8080";
    QTest::newRow("credentials never shown nor looked up") << "https://user:pw@video.example/x"
                                                           << "192.0.2.8"
                                                           << "video.example"
                                                           << "192.0.2.8   video.example";
    QTest::newRow("at sign in the query") << "https://site.example?ref=a@b"
                                          << "192.0.2.9"
                                          << "site.example"
                                          << "192.0.2.9   site.example";
}

void TstTargetSite::lineShowsAddressThreeBlanksAndHost()
{
    QFETCH(QString, address);
    QFETCH(QString, answer);
    QFETCH(QString, looked);
    QFETCH(QString, line);
    QSignalSpy resolved(site, &TargetSite::Resolved);
    site->ExtractDomain(address);
    QCOMPARE(lookup->hosts, QStringList{looked});
    lookup->answer(0, answer);
    QCOMPARE(resolved.count(), 1);
    QCOMPARE(f->Label21->caption(), looked);
    QCOMPARE(f->Label20->caption(), answer);
    QCOMPARE(f->Label24->caption(), line);
    QCOMPARE(f->Label24->text(), line);
}

void TstTargetSite::newHostShownAtOnceWhileTheLookupRuns()
{
    site->ExtractDomain(QStringLiteral("https://first.example/a"));
    lookup->answer(0, QStringLiteral("192.0.2.1"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("192.0.2.1   first.example"));

    // Offline or slow: the lookup for the next site has not answered yet.
    site->ExtractDomain(QStringLiteral("https://second.example/b"));
    QCOMPARE(f->Label21->caption(), QStringLiteral("second.example"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("   second.example"));
    QVERIFY(!f->Label24->caption().contains(QLatin1String("192.0.2.1")));

    lookup->answer(1, QStringLiteral("192.0.2.2"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("192.0.2.2   second.example"));

    // The same site again shows the same line once it has answered.
    site->ExtractDomain(QStringLiteral("https://second.example/c"));
    lookup->answer(2, QStringLiteral("192.0.2.2"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("192.0.2.2   second.example"));
}

void TstTargetSite::olderAnswerAfterNewerStartIsIgnored_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("older answers last") << QList<int>{1, 0};
    QTest::newRow("older answers first") << QList<int>{0, 1};
}

void TstTargetSite::olderAnswerAfterNewerStartIsIgnored()
{
    QFETCH(QList<int>, order);
    const QStringList answers{QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20")};
    QSignalSpy resolved(site, &TargetSite::Resolved);
    site->ExtractDomain(QStringLiteral("https://old.example/a"));
    site->ExtractDomain(QStringLiteral("https://new.example/b"));
    QCOMPARE(lookup->hosts, (QStringList{QStringLiteral("old.example"), QStringLiteral("new.example")}));

    for (int i : order)
        lookup->answer(i, answers.at(i));
    QCOMPARE(resolved.count(), 1);
    QCOMPARE(f->Label20->caption(), QStringLiteral("192.0.2.20"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("192.0.2.20   new.example"));
}

void TstTargetSite::addressWithoutSlashesChangesNothing()
{
    site->ExtractDomain(QStringLiteral("https://kept.example/a"));
    lookup->answer(0, QStringLiteral("192.0.2.3"));
    site->ExtractDomain(QStringLiteral("kept.example/other"));
    QCOMPARE(lookup->hosts.size(), 1);
    QCOMPARE(f->Label21->caption(), QStringLiteral("kept.example"));
    QCOMPARE(f->Label20->caption(), QStringLiteral("192.0.2.3"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("192.0.2.3   kept.example"));
}

void TstTargetSite::realResolverAnswersForLoopback()
{
    platform::setHostLookup(nullptr); // the system's resolver; loopback only
    QSignalSpy resolved(site, &TargetSite::Resolved);
    site->ExtractDomain(QStringLiteral("http://127.0.0.1/clip.mp4"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("   127.0.0.1"));
    QVERIFY(resolved.wait(10000));
    QCOMPARE(f->Label24->caption(), QStringLiteral("127.0.0.1   127.0.0.1"));
}

ZOK_TEST_MAIN(TstTargetSite)
#include "tst_targetsite.moc"
