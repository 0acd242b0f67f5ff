#include "plugins/network/HttpTransfer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using Outcome = platform::TransferOutcome;

namespace {
// What the reply may hold before it is written out: the network thread stops
// reading the socket while it is full.
constexpr qint64 kReplyBuffer = 256 * 1024;
constexpr int kMaxRedirects = 10;
} // namespace

HttpTransfer::HttpTransfer(platform::TransferSink *sink) : m_sink(sink) {}

HttpTransfer::~HttpTransfer()
{
    if (m_reply) {
        // Disconnected first: abort() emits finished(), which would otherwise run onFinished and
        // report to the sink during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    delete m_file;
}

void HttpTransfer::start(const QUrl &url, const QString &target, int timeLimitMs, qint64 maxSize)
{
    if (m_reply)
        return;
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        // Release files sit behind redirects to a download host: each is
        // judged in onRedirected.
        m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    m_received = 0;
    m_maxSize = maxSize;
    m_status = 0;
    m_cancelled = m_failedWrite = m_tooLarge = false;
    m_refusedRedirect.clear();
    m_errorText.clear();
    delete m_file;
    m_file = new QFile(target);
    // Unbuffered: a full disk shows at the write that meets it, with its
    // reason.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_errorText = m_file->errorString();
        // Finished is always asynchronous, like a network outcome.
        QMetaObject::invokeMethod(
            this, [this] { end(Outcome::WriteFailed); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeLimitMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReplyBuffer);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpTransfer::onRedirected);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { m_sink->transferProgress(received, total); });
    connect(m_reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
}

void HttpTransfer::cancel()
{
    if (!m_reply)
        return;
    // Set before abort(), because onFinished can run inside that call and reads the flag.
    m_cancelled = true;
    m_reply->abort(); // finished() follows
}

void HttpTransfer::onRedirected(const QUrl &to)
{
    // Only on to a web address, and never from https to http.
    const QUrl from = m_reply->url();
    const QString scheme = to.scheme().toLower();
    const bool web = (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !to.host().isEmpty();
    if (!web || (from.scheme() == QLatin1String("https") && scheme != QLatin1String("https"))) {
        m_refusedRedirect = to.toDisplayString(QUrl::RemoveUserInfo);
        m_reply->abort();
        return;
    }
    emit m_reply->redirectAllowed();
}

void HttpTransfer::onMetaData()
{
    // A file announced larger than allowed is refused before its body.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maxSize) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void HttpTransfer::onReadyRead()
{
    const QByteArray chunk = m_reply->readAll();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) // an error page is not the file
        return;
    m_received += chunk.size();
    // Checked before writing: with a limit of 1000 and 900 received, a chunk of 200 is dropped
    // whole. Exactly 1000 is still accepted.
    if (m_received > m_maxSize) {
        m_tooLarge = true;
        // onFinished may have cleared m_reply when this returns, so the reply must not be used
        // afterwards.
        m_reply->abort();
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        m_failedWrite = true;
        // Stored before abort(), since onFinished fills in the network error only where no text is
        // set.
        m_errorText = m_file->errorString();
        m_reply->abort();
    }
}

void HttpTransfer::onFinished()
{
    const QNetworkReply::NetworkError error = m_reply->error();
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A redirect Qt will not follow at all (another scheme) never reaches
    // onRedirected: it ends the reply with the redirect's own status and
    // Location.
    const QByteArray target = m_reply->rawHeader("Location");
    if (m_refusedRedirect.isEmpty() && error != QNetworkReply::NoError && m_status >= 300 && m_status < 400
        && !target.isEmpty())
        m_refusedRedirect =
            m_reply->url().resolved(QUrl::fromEncoded(target.left(2048))).toDisplayString(QUrl::RemoveUserInfo);
    if (!m_cancelled && !m_failedWrite && !m_tooLarge && error == QNetworkReply::NoError)
        onReadyRead();
    if (m_errorText.isEmpty())
        m_errorText = m_reply->errorString();
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!m_file->flush() && !m_failedWrite) {
        m_failedWrite = true;
        m_errorText = m_file->errorString();
    }
    m_file->close();

    if (m_cancelled)
        return end(Outcome::Cancelled);
    if (!m_refusedRedirect.isEmpty()) {
        m_errorText = m_refusedRedirect;
        return end(Outcome::Redirected);
    }
    if (m_failedWrite)
        return end(Outcome::WriteFailed);
    if (m_tooLarge)
        return end(Outcome::TooLarge);
    if (m_status >= 400)
        return end(Outcome::ServerError);
    switch (error) {
    case QNetworkReply::NoError: break;
    case QNetworkReply::TooManyRedirectsError:
        m_errorText = QStringLiteral("more than %1 redirects").arg(kMaxRedirects);
        return end(Outcome::Redirected);
    case QNetworkReply::OperationCanceledError: // the transfer time limit
    case QNetworkReply::TimeoutError: return end(Outcome::TimedOut);
    case QNetworkReply::RemoteHostClosedError:
        return end(m_status > 0 ? Outcome::CutShort : Outcome::NoConnection);
    default:
        if (error >= QNetworkReply::ContentAccessDenied && error < QNetworkReply::ProtocolUnknownError)
            return end(Outcome::ServerError);
        if (m_status > 0 && error >= QNetworkReply::ProtocolUnknownError)
            return end(Outcome::CutShort);
        return end(Outcome::NoConnection);
    }
    // A connection that ended before the announced length: Qt can take that
    // as the end of the file.
    if (length.isValid() && length.toLongLong() != m_received)
        return end(Outcome::CutShort);
    end(Outcome::Done);
}

void HttpTransfer::end(Outcome outcome) { m_sink->transferFinished(outcome, m_status, m_errorText); }
