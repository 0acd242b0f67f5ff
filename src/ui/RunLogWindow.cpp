/*
 * Shows a run's log in a window of its own and keeps it current by polling. A timer calls refresh,
 * which compares the log's generation with the one last shown and reloads the whole text only when
 * they differ.
 */
#include "ui/RunLogWindow.h"

#include "platform/desktop/Clipboard.h"
#include "ui/Palette.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

// The shared pointer keeps the log alive as long as the window, even if its other owners let go.
RunLogWindow::RunLogWindow(std::shared_ptr<const RunLog> log, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window), m_log(std::move(log))
{
    setObjectName(QStringLiteral("RunLogWindow"));
    // Closing deletes the window, so it must be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Log: %1").arg(title));
    setAccessibleName(windowTitle());
    QPalette p = palette();
    p.setColor(QPalette::Window, palette::kPanel);
    p.setColor(QPalette::Base, palette::kGrey);
    p.setColor(QPalette::Text, palette::kBright);
    p.setColor(QPalette::WindowText, palette::kText);
    p.setColor(QPalette::Button, palette::kGrey);
    p.setColor(QPalette::ButtonText, palette::kBright);
    setPalette(p);
    setAutoFillBackground(true);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("LogText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setAccessibleName(tr("The downloader's output"));
    m_copy = new QPushButton(tr("Copy"), this);
    m_copy->setObjectName(QStringLiteral("CopyLog"));
    m_copy->setAccessibleDescription(tr("Puts the whole log on the clipboard"));
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("CloseLog"));
    // Copies from the log itself, which may already hold output that the next tick has yet to
    // show.
    connect(m_copy, &QPushButton::clicked, this, [this] { platform::clipboard().setText(m_log->text()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(760, 420);

    // While the download runs, what it writes shows as it comes.
    m_follow = new QTimer(this);
    m_follow->setInterval(500);
    connect(m_follow, &QTimer::timeout, this, &RunLogWindow::refresh);
    m_follow->start();
    refresh();
}

QString RunLogWindow::shownText() const { return m_text->toPlainText(); }

void RunLogWindow::refresh()
{
    if (m_log->generation() == m_shown)
        return;
    // Noted before the text is read: if the log grows in between, the next tick sees a new
    // generation and loads again.
    m_shown = m_log->generation();
    QScrollBar *bar = m_text->verticalScrollBar();
    // Must be read before the text is replaced, which changes the scroll range. A log too short to
    // scroll gives 0 == 0 and counts as at the end, so following starts by itself.
    const bool atEnd = bar->value() == bar->maximum();
    m_text->setPlainText(m_log->text());
    if (atEnd)
        bar->setValue(bar->maximum());
}
