#pragma once
// The compatible sites window: every site the installed downloader handles,
// read from the sites file, with a whole-name search ("Search") and a
// first-letters search that runs after every key stroke in the search box.
// Both searches walk the list one entry at a time, yielding to the window
// between entries so the moving selection and the counter are seen and the
// user can type, click or close the window meanwhile. A search asked for
// during a scan ends the scan in progress: a key stroke during a first-letters
// scan restarts it at the first entry with the newest text.
#include "ui/controls/Label.h"
#include "ui/controls/Picture.h"
#include "ui/controls/Widgets.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace sites {

// A list box whose sideways scroll range is a set width, like a list box
// told its horizontal extent, so long names can be scrolled into view: its
// rows are that wide.
class SitesList : public ctl::ListBox
{
    Q_OBJECT
public:
    SitesList(QWidget *parent, const QString &name);
    int horizontalExtent() const;
    void setHorizontalExtent(int px);

private:
    class RowWidth;
    RowWidth *m_rows;
};

} // namespace sites

class Form4 : public QWidget
{
    Q_OBJECT
public:
    explicit Form4(QWidget *owner);

    // ---- controls ----
    ctl::Picture *Picture1 = nullptr; // title bar, drag area
    ctl::Label *Label1 = nullptr;     // "X"
    ctl::Label *Label2 = nullptr;     // entry count
    ctl::Label *Label3 = nullptr;     // "Search"
    ctl::Label *Label4 = nullptr;     // search counter
    ctl::TextBox *Text1 = nullptr;    // search box
    sites::SitesList *List1 = nullptr;
    QRect Shape1; // frame around the content

    // Number of entries minus one: the last index a search visits.
    int LastIndex = -1;

    // The load steps: list emptied and read, title bar and frame placed.
    void Load();
    void ReadURLsListDAT();
    void WholeNameSearch();
    void FirstLettersSearch();
    // Closes the window for good; a running search ends at its next step.
    void Unload();
    bool isUnloaded() const { return m_unloaded; }

    // The entries of the sites file's lines: lower case, then without
    // leading and trailing blanks; empty lines give none.
    static QStringList entriesOf(const QStringList &lines);
    // n in the "0,000" form: at least four digits, the locale's group
    // separator between groups of three.
    static QString countText(qint64 n, const QLocale &locale = QLocale());
    static QString countCaption(int entries, const QLocale &locale = QLocale());
    static QString searchingCaption(int index, int lastIndex, const QLocale &locale = QLocale());

signals:
    // One step of a search has been shown (tests and the benchmark follow it).
    void SearchStep(int index);

protected:
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDesign(); // Form4Design.cpp
    // Selects entry i, yields and shows the counter. Closed: the window was
    // unloaded meanwhile and the search must end without touching it;
    // Superseded: a search newer than `search` was asked for meanwhile.
    enum class Step { Shown, Superseded, Closed };
    Step step(int i, int search);
    // Keeps the list and the counter from painting (between two frames of
    // a scan), or lets them paint their present state.
    void holdScanPaint(bool hold);
    void searchStarted() { ++m_searches; }
    void searchEnded();
    void searchBoxChanged();
    // What a scan changes at every step (held back from screen readers).
    QList<QObject *> scanned() const;
    // Tells a screen reader where a first-letters search ended.
    void announceLetters(bool matched);
    void titleBarDown(Qt::MouseButton button, QPointF pos);
    void titleBarMove(Qt::MouseButtons buttons, QPointF pos);

    bool m_unloaded = false;
    // Carries the searches' outcomes to screen readers.
    QObject *m_announcement = nullptr;
    // The search text whose outcome was last announced.
    QString m_heardText;
    // When a search last let the list and the counter paint (see step()).
    QElapsedTimer m_lastPaint;
    static constexpr qint64 kFrameMs = 16;
    bool m_lowering = false;
    // Searches running now (a key stroke during a search runs another inside
    // it); the window is deleted only when none is, so that none of them
    // wakes from a yield into a deleted window.
    int m_searches = 0;
    // Every search asked for gets the next number; a scan that sees a newer
    // one has been superseded (the newest text wins).
    int m_latestSearch = 0;
    // The number of the newest first-letters search, and whether one is
    // walking the list now: the running one takes over a newer key stroke.
    int m_latestLetters = 0;
    bool m_lettersRunning = false;
    enum class Drag { None, Pending, System, Manual };
    Drag m_drag = Drag::None;
    QPoint m_dragOffset;
};
