/*
 * Drives the gpg program as a child process, with every key operation going through gpg() and its
 * exit status. Keys live in m_home, so makeKey() has to succeed for a signer before exportKey(),
 * fingerprint() or sign() can find it. sign() passes data through files in that folder and
 * remembers the results in m_signatures.
 */
#include "support/ReleaseSigner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

ReleaseSigner::~ReleaseSigner()
{
    // m_home is removed only after this body ends, so gpgconf still finds the folder by which it
    // knows the agent.
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_home.path(),
                                                  QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
}

bool ReleaseSigner::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gpg")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("gpgv")).isEmpty();
}

bool ReleaseSigner::gpg(const QStringList &args, const QByteArray &input, QByteArray *out) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Batch mode and loopback pinentry keep gpg from waiting for an answer at a terminal or in a
    // dialog.
    p.start(QStringLiteral("gpg"),
            QStringList{"--batch", "--homedir", m_home.path(), "--pinentry-mode", "loopback", "--passphrase", ""}
                + args);
    if (!p.waitForStarted())
        return false;
    p.write(input);
    // Signals end of input; a gpg command reading standard input would otherwise wait for more
    // until the time limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ReleaseSigner::makeKey(const QString &who, const QString &expiry, const QStringList &extra)
{
    return gpg(extra + QStringList{"--quick-gen-key", who, "ed25519", "sign", expiry});
}

bool ReleaseSigner::exportKey(const QString &who, const QString &path) const
{
    QByteArray armoured;
    // gpg can end with status 0 when no key matches, so the output must also start like an
    // armoured block.
    if (!gpg({"--armor", "--export", who}, {}, &armoured) || !armoured.startsWith("-----BEGIN PGP"))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(armoured) == armoured.size();
}

QString ReleaseSigner::fingerprint(const QString &who) const
{
    QByteArray listing;
    if (!gpg({"--with-colons", "--fingerprint", who}, {}, &listing))
        return QString();
    // The primary key is listed ahead of its subkeys, so the first fpr record is its own; the
    // fingerprint is the tenth field, index 9.
    for (const QByteArray &line : listing.split('\n'))
        if (line.startsWith("fpr:"))
            return QString::fromLatin1(line.split(':').value(9));
    return QString();
}

QByteArray ReleaseSigner::sign(const QByteArray &data, const QString &who, const QStringList &extra)
{
    // A signature made once stays valid for every case that serves the same
    // data (gpg costs a start and its agent's work).
    const QString memo = who + extra.join(QLatin1Char(' ')) + QLatin1Char('\n')
                         + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    if (const auto it = m_signatures.constFind(memo); it != m_signatures.cend())
        return *it;
    const QString in = m_home.filePath(QStringLiteral("to-sign"));
    const QString out = in + QStringLiteral(".sig");
    // In batch mode gpg refuses to overwrite an existing output file, so the signature left by an
    // earlier call has to go first.
    QFile::remove(out);
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(data);
    f.close();
    if (!gpg(extra + QStringList{"--local-user", who, "--detach-sign", "--output", out, in}))
        return {};
    QFile s(out);
    const QByteArray signature = s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
    // A failure is not remembered, so the next call tries gpg again.
    if (!signature.isEmpty())
        m_signatures.insert(memo, signature);
    return signature;
}
