// The support links: hover looks and hints, the donation through the outside
// component (made once, kept), the contact mail, and the addresses a user or
// packager sets in the settings file, of which only web and mail addresses
// are handed to the desktop.
#include "app/StartUp.h"
#include "platform/SettingsFile.h"
#include "platform/SupportAddresses.h"
#include "platform/desktop/ExternalComponent.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/SupportLinks.h"

#include <QApplication>
#include <QSettings>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {

// Records what the program asks of the outside component.
struct ComponentLog
{
    int created = 0;
    int failuresLeft = 0; // creations that fail before one succeeds
    QList<QWidget *> donations;
};
ComponentLog g_log;

class RecordingComponent : public platform::ExternalComponent
{
public:
    void RunDonation(QWidget *owner) override { g_log.donations << owner; }
    QString GetDefaultFolder() override { return testEnv().videos(); }
};

std::unique_ptr<platform::ExternalComponent> makeComponent()
{
    if (g_log.failuresLeft > 0) {
        --g_log.failuresLeft;
        return nullptr;
    }
    ++g_log.created;
    return std::make_unique<RecordingComponent>();
}

void writeSupport(const QString &key, const QString &value)
{
    QSettings s(testEnv().settingsFile(), platform::settingsFormat());
    s.setValue(QStringLiteral("Support/") + key, value);
}

} // namespace

class TstSupportLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;

    void start()
    {
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void release(QWidget *w, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(w, b, {}, QPoint(3, 3));
        QTest::mouseRelease(w, b, {}, QPoint(3, 3));
    }
    void move(QWidget *w, QPoint p = QPoint(4, 4)) { QTest::mouseMove(w, p); }
    SupportLinks *links() { return f->findChild<SupportLinks *>(); }

private slots:
    void initTestCase() { platform::setComponentFactory(&makeComponent); }
    void cleanupTestCase() { platform::setComponentFactory(nullptr); }
    void init()
    {
        testEnv().reset();
        g_log = {};
    }
    void cleanup() { f.reset(); }

    // Both donation links reach the same method with the main window, with
    // any button; several releases make the component once.
    void donationLinks()
    {
        start();
        QCOMPARE(g_log.created, 1); // the load step made it for the default folder
        release(f->Label10[1]);
        release(f->Label27, Qt::RightButton);
        release(f->Label10[1], Qt::MiddleButton);
        release(f->Label27);
        QCOMPARE(g_log.donations, (QList<QWidget *>{f.get(), f.get(), f.get(), f.get()}));
        QCOMPARE(g_log.created, 1);
        QVERIFY(testEnv().desktop.addresses.isEmpty());
    }

    // A component that cannot be made is tried again at the next release.
    void componentMissingAtFirst()
    {
        g_log.failuresLeft = 100;
        start();
        QCOMPARE(g_log.created, 0);
        release(f->Label27);
        QVERIFY(g_log.donations.isEmpty());
        g_log.failuresLeft = 0;
        release(f->Label27);
        release(f->Label10[1]);
        QCOMPARE(g_log.created, 1);
        QCOMPARE(g_log.donations.size(), 2);
    }

    // Releases on the other labels of the two arrays do nothing.
    void otherMembersDoNothing()
    {
        start();
        for (int i : {0, 1, 2, 3})
            release(f->Label11[i]);
        QVERIFY(g_log.donations.isEmpty());
        QVERIFY(testEnv().desktop.addresses.isEmpty());
    }

    void hoverLooks()
    {
        start();
        ctl::Label *payPal = f->Label10[1];
        ctl::Label *mail = f->Label11[4];
        QVERIFY(!payPal->isUnderlined());
        move(payPal);
        QVERIFY(payPal->isUnderlined());

        // The contact hint shows while hovered, before any click.
        QVERIFY(mail->toolTip().isEmpty());
        move(mail);
        QCOMPARE(mail->foreColor(), QColor(0, 120, 215));
        QVERIFY(mail->isUnderlined());
        QCOMPARE(mail->toolTip(),
                 QStringLiteral(" Email: Brellow Software Engineering (Support@Brellow.example)"));
        QVERIFY(!payPal->isUnderlined()); // the contact link's own move resets "PayPalMe"

        // Any heading of the side panel puts both back.
        for (int heading : {0, 1, 2, 3}) {
            move(payPal);
            move(mail);
            move(payPal);
            QVERIFY(payPal->isUnderlined());
            move(f->Label11[heading], QPoint(2, 2));
            QVERIFY2(!payPal->isUnderlined(), qPrintable(f->Label11[heading]->objectName()));
            QCOMPARE(mail->foreColor(), QColor(192, 192, 192));
            QVERIFY(!mail->isUnderlined());
        }

        QVERIFY(f->Label27->toolTip().isEmpty());
        move(f->Label27);
        QCOMPARE(f->Label27->toolTip(), QStringLiteral(" Please Make a Contribution - Donation "));
    }

    // The contact link opens a message to the support address in lower case.
    void contactLink_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QString>("opened"); // empty: nothing opened
        QTest::newRow("default") << QString() << "mailto:support@brellow.example";
        QTest::newRow("packager's") << "Help@Example.ORG"
                                    << "mailto:help@example.org";
        QTest::newRow("extra header") << "a@example.org?attach=/home/u/.ssh/id_rsa" << QString();
        QTest::newRow("second address") << "a@example.org,b@example.org" << QString();
        QTest::newRow("not an address") << "https://example.org/" << QString();
        QTest::newRow("blank inside") << "a b@example.org" << QString();
    }
    void contactLink()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        if (!stored.isEmpty())
            writeSupport(QStringLiteral("defSupportEmail"), stored);
        start();
        release(f->Label11[4], Qt::RightButton);
        QCOMPARE(testEnv().desktop.addresses, opened.isEmpty() ? QStringList() : QStringList{opened});
        const QString shown = stored.isEmpty() ? QStringLiteral("Support@Brellow.example") : stored;
        QCOMPARE(f->Label11[4]->toolTip(), QStringLiteral(" Email: Brellow Software Engineering (%1)").arg(shown));
        QVERIFY(g_log.donations.isEmpty());
    }

    void companyNameFromTheSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("packager's") << "Packager Ltd"
                                    << "Packager Ltd";
        // A damaged settings file: the default name, not 10 MB of text.
        QTest::newRow("10 MB") << QString(10 * 1024 * 1024, QLatin1Char('N')) << "Brellow Software Engineering";
    }
    void companyNameFromTheSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        writeSupport(QStringLiteral("defCompanyName"), stored);
        start();
        QCOMPARE(links()->contactHint(), QStringLiteral(" Email: %1 (Support@Brellow.example)").arg(shown));
    }

    // A name is shown as it is written, markup and all: no headings, no
    // pictures from the disk in the contact hint.
    void companyNameIsPlainText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("heading and picture") << R"(<h1>Big</h1><img src="/usr/share/pixmaps/debian-logo.png">)";
        QTest::newRow("bold") << "<b>Bold</b> & Co";
        QTest::newRow("plain") << "Smith & Sons <Ltd>";
    }
    void companyNameIsPlainText()
    {
        QFETCH(QString, stored);
        writeSupport(QStringLiteral("defCompanyName"), stored);
        start();
        for (bool click : {false, true}) {
            f->Label11[4]->setToolTip(QString());
            move(f->Label11[0], QPoint(2, 2)); // from elsewhere: a move is a move
            if (click)
                release(f->Label11[4]);
            else
                move(f->Label11[4]);
            // Read the hint as a tooltip takes it: markup when it looks like markup.
            const QString tip = f->Label11[4]->toolTip();
            QTextDocument shown;
            if (Qt::mightBeRichText(tip))
                shown.setHtml(tip);
            else
                shown.setPlainText(tip);
            QCOMPARE(shown.toPlainText(), QStringLiteral(" Email: %1 (Support@Brellow.example)").arg(stored));
        }
    }

    // The desktop component opens the donation address only when it is a
    // web page on https.
    void donationAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::newRow("default") << QString() << "https://www.paypal.me/";
        QTest::newRow("packager's") << "https://donate.example.org/zok?x=1"
                                    << "https://donate.example.org/zok?x=1";
        QTest::newRow("plain http") << "http://donate.example.org/" << QString();
        QTest::newRow("local file") << "file:///usr/bin/xterm" << QString();
        QTest::newRow("script") << "javascript:alert(1)" << QString();
        QTest::newRow("program") << "/usr/bin/xterm" << QString();
        QTest::newRow("no host") << "https:///path" << QString();
        QTest::newRow("user and password") << "https://me:pw@example.org/" << QString();
    }
    void donationAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        if (!stored.isEmpty())
            writeSupport(QStringLiteral("defDonationAddress"), stored);
        platform::DesktopComponent component;
        QWidget owner;
        component.RunDonation(&owner);
        QCOMPARE(testEnv().desktop.addresses, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    // The support values share the settings file with the user's settings
    // and survive "Delete Setting".
    void supportValuesLiveBesideTheSettings()
    {
        writeSupport(QStringLiteral("defSupportEmail"), QStringLiteral("kept@example.org"));
        start();
        f->Label13[3]->setFocus();
        QTest::mouseClick(f->Label13[3], Qt::LeftButton, {}, QPoint(3, 3)); // "Delete Setting"
        QCOMPARE(platform::SupportAddresses::read().supportEmail, QStringLiteral("kept@example.org"));
    }
};

ZOK_TEST_MAIN(TstSupportLinks)
#include "tst_supportlinks.moc"
