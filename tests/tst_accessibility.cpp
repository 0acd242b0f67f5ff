// What a screen reader hears and reads beyond the keyboard's own controls:
// the windows' names, the panels' progress bars, what is announced and how
// often (the sites search, a download's start, the saved notice), what is not
// showing, the names of lists, choosers and option groups, and where the
// keyboard stays while a panel pauses, resumes and is cancelled.
#include "app/StartUp.h"
#include "history/Form3.h"
#include "history/HistoryViewer.h"
#include "platform/Wait.h"
#include "sites/CompatibleSites.h"
#include "sites/Form4.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/KeyboardAccess.h"
#include "ui/controls/Geometry.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Every accessibility event the program sends, as the platform bridge would
// get it.
struct Heard
{
    QAccessible::Event type;
    QPointer<QObject> object;
    QString name; // of a notification, when it was shown
    QVariant value;
};
QList<Heard> &heard()
{
    static QList<Heard> h;
    return h;
}

void record(QAccessibleEvent *event)
{
    Heard h{event->type(), event->object(), QString(), QVariant()};
    if (event->type() == QAccessible::ObjectShow)
        if (QAccessibleInterface *iface = event->accessibleInterface();
            iface && iface->role() == QAccessible::Notification)
            h.name = iface->text(QAccessible::Name);
    if (event->type() == QAccessible::ValueChanged)
        h.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    heard() << h;
}

// The texts announced (notifications shown) from index `from` on.
QStringList announced(qsizetype from = 0)
{
    QStringList texts;
    for (qsizetype i = from; i < heard().size(); ++i)
        if (heard()[i].type == QAccessible::ObjectShow && !heard()[i].name.isEmpty())
            texts << heard()[i].name;
    return texts;
}

// How many events were about w or anything inside it, from index `from` on.
int eventsAbout(const QWidget *w, qsizetype from = 0)
{
    int n = 0;
    for (qsizetype i = from; i < heard().size(); ++i)
        for (const QObject *o = heard()[i].object; o; o = o->parent())
            if (o == w) {
                ++n;
                break;
            }
    return n;
}

QAccessibleInterface *accessible(QObject *o) { return QAccessible::queryAccessibleInterface(o); }

QStringList progressScript(const QString &dest)
{
    return {
        QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
        QStringLiteral("out \\r[download]  10.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
        QStringLiteral("drained"),
        QStringLiteral("out \\r[download]  60.0% of 1.00MiB at 1.00MiB/s ETA 00:04"),
        QStringLiteral("drained"),
        QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
        QStringLiteral("exit 0"),
    };
}

class QuickClock : public FastClock
{
public:
    int pollMs() override { return 1; }
};

} // namespace

class TstAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    QuickClock clock;
    AnsweringPrompt answers; // the start-up offer of paused downloads: No
    QString app() const { return testEnv().appFolder(); }
    KeyboardAccess *keys() const { return f->findChild<KeyboardAccess *>(); }
    QWidget *named(const QString &name) const
    {
        const QList<QWidget *> found = f->findChildren<QWidget *>(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    void writeSites(const QStringList &names)
    {
        QFile file(app() + QStringLiteral("/url_list.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(names.join(QLatin1Char('\n')).toUtf8());
    }
    Form4 *openSites()
    {
        auto *sites = f->findChild<CompatibleSites *>();
        sites->Open();
        return sites->window();
    }
    void download(const QString &address)
    {
        f->Text1->setFocus();
        QTest::keyClick(f->Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->Text1, address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        // Qt sends events only while its bridge to the platform is on
        // (tst_accessibility_atspi runs this on a session bus).
        QAccessible::installUpdateHandler(record);
        if (QGuiApplication::platformName() == QLatin1String("offscreen")
            || !QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            QSKIP(
                "no accessibility bridge here: run on a display with a session bus (ctest tst_accessibility_atspi)");
    }
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        platform::setClock(&clock);
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        heard().clear();
    }
    void cleanup()
    {
        f.reset();
        platform::setClock(nullptr);
    }

    void windowsAreNamedFrames();
    void sitesSearchIsHeardOncePerSearch();
    void enteringTheSearchBoxAnnouncesNothing();
    void panelBarIsAProgressBarAndTheStartIsAnnouncedOnce();
    void savedNoticeIsAnnouncedOnce();
    void namesOfListsChoosersGroupsAndButtons();
    void hiddenPanelsAreNotShowing();
    void focusStaysOnThePanelThroughPauseResumeAndCancel();
};

void TstAccessibility::windowsAreNamedFrames()
{
    Form3 *history = f->findChild<HistoryViewer *>()->Load();
    Form4 *sites = openSites();
    QVERIFY(history && sites);
    const QList<std::pair<QWidget *, QString>> windows{{f.get(), QStringLiteral("ZOK Video Download App")},
                                                       {history, QStringLiteral("Download History")},
                                                       {sites, QStringLiteral("Compatible Sites")}};
    for (const auto &[window, name] : windows) {
        QAccessibleInterface *iface = accessible(window);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }
    // The title the window system shows stays as it was.
    QVERIFY(f->windowTitle().isEmpty());
    // The close marks say what they close: "Close" is the main window's,
    // which ends the program.
    QCOMPARE(accessible(sites->Label1)->text(QAccessible::Name), QStringLiteral("Close Compatible Sites"));
    QCOMPARE(accessible(history->Label1)->text(QAccessible::Name), QStringLiteral("Close Download History"));
}

void TstAccessibility::sitesSearchIsHeardOncePerSearch()
{
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("site%1").arg(i, 3, 10, QLatin1Char('0'));
    names << QStringLiteral("vimeo") << QStringLiteral("vine");
    writeSites(names);
    Form4 *form = openSites();
    QVERIFY(form);
    QSignalSpy steps(form, &Form4::SearchStep);
    form->Text1->setFocus();
    const qsizetype from = heard().size();
    QTest::keyClicks(form->Text1, QStringLiteral("vim"));
    AWAIT_VERIFY_WITH_TIMEOUT(form->List1->currentRow() == 300 && !announced(from).isEmpty(), 20000);
    // The scan walked the list for the eyes ...
    QVERIFY(steps.count() >= 300);
    QCOMPARE(form->Label4->caption(), QStringLiteral("Searching: 0,301 of 0,302"));
    // ... and a screen reader heard nothing of its steps, only the result.
    QCOMPARE(eventsAbout(form->List1, from), 0);
    QCOMPARE(eventsAbout(form->Label4, from), 0);
    QStringList said = announced(from);
    QVERIFY2(said.size() <= 3, qPrintable(said.join(QLatin1Char('|'))));
    QCOMPARE(said.last(), QStringLiteral("vimeo"));

    // A letter no site begins with: said once, and the selection stays on
    // the last entry as before.
    qsizetype next = heard().size();
    QTest::keyClick(form->Text1, Qt::Key_X);
    AWAIT_VERIFY_WITH_TIMEOUT(!announced(next).isEmpty(), 20000);
    QCOMPARE(announced(next), QStringList{QStringLiteral("Not Found: vimx")});
    QCOMPARE(form->List1->currentRow(), 301);
    QCOMPARE(eventsAbout(form->List1, next), 0);

    // The whole-name search: its outcome once.
    form->Text1->setText(QStringLiteral("vine"));
    next = heard().size();
    QTest::mouseClick(form->Label3, Qt::LeftButton);
    AWAIT_VERIFY_WITH_TIMEOUT(!announced(next).isEmpty(), 20000);
    QCOMPARE(announced(next), QStringList{QStringLiteral("found: vine")});
    QCOMPARE(eventsAbout(form->List1, next), 0);
    // Events of the list are not held back once the search is over.
    next = heard().size();
    form->List1->setFocus();
    form->List1->setCurrentRow(5);
    QVERIFY(eventsAbout(form->List1, next) > 0);
}

void TstAccessibility::enteringTheSearchBoxAnnouncesNothing()
{
    writeSites({QStringLiteral("youtube"), QStringLiteral("vimeo")});
    Form4 *form = openSites();
    QVERIFY(form);
    QSignalSpy steps(form, &Form4::SearchStep);
    const qsizetype from = heard().size();
    // Tab into the box: the key's release there runs the search, as any key
    // does, but the text is what it was.
    form->Text1->setFocus(Qt::TabFocusReason);
    QTest::keyRelease(form->Text1, Qt::Key_Tab);
    AWAIT_VERIFY(steps.count() >= 1);
    QTest::qWait(0);
    QCOMPARE(eventsAbout(form->List1, from), 0);
    QVERIFY2(announced(from).isEmpty(), qPrintable(announced(from).join(QLatin1Char('|'))));
}

void TstAccessibility::panelBarIsAProgressBarAndTheStartIsAnnouncedOnce()
{
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/My Clip.mp4")));
    download(QStringLiteral("https://v.example/1"));
    QVERIFY(f->PBar[1]);
    QAccessibleInterface *bar = accessible(f->PBar[1]);
    QCOMPARE(bar->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface *value = bar->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 100);
    QCOMPARE(value->currentValue().toInt(), f->PBar[1]->value());
    QVERIFY(f->PBar[1]->value() >= 60);
    // Each new value reached the screen reader, once.
    QList<int> values;
    for (const Heard &h : heard())
        if (h.type == QAccessible::ValueChanged && h.object == f->PBar[1])
            values << h.value.toInt();
    QVERIFY(values.size() >= 2);
    QCOMPARE(values.mid(0, 2), (QList<int>{10, 60}));
    QCOMPARE(values.last(), f->PBar[1]->value());
    // The start once, then the end once.
    const QStringList said = announced();
    QCOMPARE(said.count(QStringLiteral("Downloading: My Clip")), 1);
    QCOMPARE(said.last(), QStringLiteral("Download Completed: My Clip"));
    QCOMPARE(said.size(), 2);
}

void TstAccessibility::savedNoticeIsAnnouncedOnce()
{
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    KeyboardAccess::activate(f->Label13[SaveSettingsButton]);
    AWAIT_VERIFY(f->Picture8->isVisible());
    QCOMPARE(announced(), QStringList{f->Label18->caption()});
    QVERIFY(f->Label18->caption().startsWith(QStringLiteral("Your settings")));
    QCOMPARE(accessible(f->Label19)->text(QAccessible::Name), QStringLiteral("Close notice"));
}

void TstAccessibility::namesOfListsChoosersGroupsAndButtons()
{
    // The second side list: named by the heading over it now.
    ctl::ListView *second = f->ListView1[AlternativeSourcesList];
    f->Label11[AdultHeading]->setCaption(QStringLiteral("Learn && Explore"));
    QCOMPARE(accessible(second)->text(QAccessible::Name), QStringLiteral("Learn & Explore"));
    f->Label11[AdultHeading]->setCaption(QStringLiteral("Other Sites"));
    QCOMPARE(accessible(second)->text(QAccessible::Name), QStringLiteral("Other Sites"));
    // Its columns are read by what they hold, not by their design names.
    for (int i : {GeneralSourcesList, AlternativeSourcesList}) {
        QAbstractItemModel *model = f->ListView1[i]->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("Site"));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Address"));
    }
    // The choosers are labelled by their captions.
    for (const auto &[chooser, caption] :
         {std::pair{"QualityChoice", "Download quality"}, std::pair{"CookiesChoice", "Cookies from browser"}}) {
        QWidget *w = named(QString::fromLatin1(chooser));
        QVERIFY(w);
        QStringList labels;
        for (const auto &[iface, relation] : accessible(w)->relations(QAccessible::Label))
            labels << iface->text(QAccessible::Name);
        QCOMPARE(labels, QStringList{QString::fromLatin1(caption)});
    }
    // The option groups by their questions.
    for (const auto &[group, question] :
         {std::pair{f->Picture12, f->Label28}, std::pair{f->Picture13, f->Label29}}) {
        QAccessibleInterface *iface = accessible(group);
        QCOMPARE(iface->role(), QAccessible::Grouping);
        QCOMPARE(iface->text(QAccessible::Name), question->text());
    }
    QCOMPARE(accessible(f->Option1[AllLogOption])->parent()->object(), static_cast<QObject *>(f->Picture12));
    // The save-location buttons say what they do.
    QCOMPARE(accessible(f->Label13[LocationButton])->text(QAccessible::Description),
             QStringLiteral("Choose the folder downloads are saved in"));
    QCOMPARE(accessible(f->Label13[DefaultFolderLabel])->text(QAccessible::Description),
             QStringLiteral("Save downloads in this suggested folder"));
}

void TstAccessibility::hiddenPanelsAreNotShowing()
{
    // The template and everything on it, placeholders included.
    ctl::Picture *panelTemplate = f->Picture2[TemplatePanel];
    QVERIFY(accessible(panelTemplate)->state().invisible);
    int placeholders = 0;
    for (QWidget *w : panelTemplate->findChildren<QWidget *>()) {
        QAccessibleInterface *iface = accessible(w);
        QVERIFY2(iface->state().invisible, qPrintable(w->objectName()));
        placeholders += iface->text(QAccessible::Name).contains(QStringLiteral("<%")) ? 1 : 0;
    }
    QVERIFY(placeholders >= 2); // <%Percentage%>, <%ETA%>, ...

    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/Clip.mp4")));
    download(QStringLiteral("https://v.example/1"));
    QVERIFY(f->Picture2[1]);
    const QList<QWidget *> onPanel{f->Picture2[1], f->Label1[1], f->PBar[1], f->Label6[1]};
    for (QWidget *w : onPanel) {
        QVERIFY2(!accessible(w)->state().invisible, qPrintable(w->objectName()));
        QVERIFY2(!accessible(w)->state().offscreen, qPrintable(w->objectName()));
    }
    // Scrolled up under the header: off screen, texts and actions alike.
    ctl::setTop(f->Picture1[DownloadsListArea], -2 * ctl::height(f->Picture1[ContentArea]));
    for (QWidget *w : onPanel)
        QVERIFY2(accessible(w)->state().offscreen, qPrintable(w->objectName()));
}

void TstAccessibility::focusStaysOnThePanelThroughPauseResumeAndCancel()
{
    const QString go = testEnv().videos() + QStringLiteral("/go");
    fakedl::install(app(), {
                               QStringLiteral("out [download] Destination: ") + testEnv().videos()
                                   + QStringLiteral("/Clip.mp4\\n"),
                               QStringLiteral("out \\r[download]  30.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
                               QStringLiteral("await ") + go,
                               QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
                               QStringLiteral("exit 0"),
                           });
    // Every control the keyboard was on from the first Pause on.
    QList<QPointer<QWidget>> visited;
    bool watching = false;
    const QObject watch; // the watch ends with this function
    connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget *, QWidget *now) {
        if (watching)
            visited << now;
    });
    QPointer<QWidget> pause;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("30%"))
            return;
        poll.stop();
        pause = named(QStringLiteral("PauseButton(1)"));
        QVERIFY(pause);
        pause->setFocus(Qt::TabFocusReason);
        watching = true;
        QTest::keyClick(pause, Qt::Key_Return);
    });
    poll.start(20);
    download(QStringLiteral("https://v.example/1"));
    AWAIT_COMPARE(f->Label1[1]->caption(), QStringLiteral("Download Paused: Clip"));
    // Resume has the keyboard, and the new state was said.
    AWAIT_COMPARE(QApplication::focusWidget(), pause.data());
    QCOMPARE(accessible(pause)->text(QAccessible::Name), QStringLiteral("Resume"));
    QVERIFY2(announced().contains(QStringLiteral("Download Paused: Clip")), qPrintable(announced().join('|')));

    // Resume: the panel keeps the keyboard until Pause is back (the run
    // waits at 30 % again).
    QPointer<QWidget> afterResume;
    bool cancelled = false;
    QTimer resumed;
    connect(&resumed, &QTimer::timeout, this, [&] {
        if (!pause || !pause->isVisible() || !pause->isEnabled() || cancelled)
            return;
        if (QApplication::focusWidget() != pause)
            return;
        resumed.stop();
        afterResume = QApplication::focusWidget();
        // Cancel, from the keyboard: the focus leaves the fading panel.
        QWidget *cancel = f->Label6[1];
        cancel->setFocus(Qt::TabFocusReason);
        cancelled = true;
        QTest::keyClick(cancel, Qt::Key_Return);
        // The download goes on behind the fading panel, to its end.
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    });
    resumed.start(5);
    QTest::keyClick(pause, Qt::Key_Space);
    QVERIFY2(announced().contains(QStringLiteral("Resuming: Clip")), qPrintable(announced().join('|')));
    AWAIT_VERIFY_WITH_TIMEOUT(cancelled, 20000);
    QCOMPARE(afterResume.data(), pause.data());
    AWAIT_VERIFY_WITH_TIMEOUT(f->Text1->isEnabled(), 20000);
    AWAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
    // Never a side list, the hidden page's queue list or any other place.
    const QList<QWidget *> allowed{pause, f->Picture2[1], f->Label6[1], f->Text1, f.get()};
    for (const QPointer<QWidget> &w : visited)
        QVERIFY2(w && allowed.contains(w.data()), w ? qPrintable(w->objectName()) : "a control that went");
}

ZOK_TEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
