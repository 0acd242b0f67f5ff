/*
 * Turns a public key file into a keyring in the work folder, runs the verifier on the signature
 * and the data, and reduces the result to one SignatureOutcome. checkSignature() prepares
 * everything before it returns; the verdict is formed later, in the callback given to
 * runForOutput(). Failures during preparation are posted to the event loop, so the caller's done
 * does not run inside the call.
 */
#include "platform/SignatureCheck.h"

#include "platform/ProgramOutput.h"

#include <QFile>
#include <QStandardPaths>

namespace platform {

namespace {
QString &verifierOverride()
{
    static QString program;
    return program;
}
// A longer key file is cut here; an armoured block that loses its END line this way ends as NoKey.
constexpr qint64 kMaxKeySize = 1 << 20;
} // namespace

QString signatureVerifier()
{
    if (!verifierOverride().isEmpty())
        return verifierOverride();
    // Empty when gpgv is not on the PATH, which checkSignature() reports as NoVerifier.
    return QStandardPaths::findExecutable(QStringLiteral("gpgv"));
}

void setSignatureVerifier(const QString &program) { verifierOverride() = program; }

QByteArray dearmored(const QByteArray &text)
{
    const QByteArray begin = "-----BEGIN PGP PUBLIC KEY BLOCK-----";
    const qsizetype start = text.indexOf(begin);
    if (start < 0)
        return text;
    const qsizetype stop = text.indexOf("-----END PGP PUBLIC KEY BLOCK-----", start);
    if (stop < 0)
        return QByteArray();
    // Header lines end at the first empty line; the checksum line starts
    // with '='.
    const QList<QByteArray> lines = text.mid(start + begin.size(), stop - start - begin.size()).split('\n');
    QByteArray base64;
    bool inBody = false;
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (!inBody) {
            // The first piece is the rest of the BEGIN line and usually empty, so it must not
            // count as the end of the headers. The pieces "", "Version: 1", "", "mQEN", "=abcd"
            // leave just "mQEN".
            if (line.isEmpty() && &raw != &lines.front())
                inBody = true;
            continue;
        }
        if (line.startsWith('='))
            break;
        base64 += line;
    }
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

void checkSignature(const QString &keyFile, const QString &signatureFile, const QString &dataFile,
                    const QString &workFolder, int timeLimitMs, QObject *context,
                    std::function<void(SignatureOutcome)> done)
{
    auto later = [context, done](SignatureOutcome o) {
        QMetaObject::invokeMethod(
            context, [done, o] { done(o); }, Qt::QueuedConnection);
    };
    const QString verifier = signatureVerifier();
    if (verifier.isEmpty())
        return later(SignatureOutcome::NoVerifier);
    QFile key(keyFile);
    if (!key.open(QIODevice::ReadOnly))
        return later(SignatureOutcome::NoKey);
    const QByteArray binary = dearmored(key.read(kMaxKeySize));
    if (binary.isEmpty())
        return later(SignatureOutcome::NoKey);
    const QString keyring = workFolder + QStringLiteral("/release-key.gpg");
    QFile ring(keyring);
    if (!ring.open(QIODevice::WriteOnly | QIODevice::Truncate) || ring.write(binary) != binary.size())
        return later(SignatureOutcome::NoKey);
    // Writes out what QFile still buffers before the verifier opens the keyring.
    ring.close();
    // Status lines go to descriptor 1, standard output, where r.output picks them up. gpgv expects
    // the signature ahead of the signed data.
    const QStringList arguments{QStringLiteral("--homedir"),
                                workFolder,
                                QStringLiteral("--status-fd"),
                                QStringLiteral("1"),
                                QStringLiteral("--keyring"),
                                keyring,
                                signatureFile,
                                dataFile};
    runForOutput(verifier, arguments, timeLimitMs, context, [done](const ProgramResult &r) {
        if (!r.started)
            return done(SignatureOutcome::NoVerifier);
        if (r.timedOut)
            return done(SignatureOutcome::TimedOut);
        // VALIDSIG also appears for an expired signature or key; GOODSIG does not, so both are
        // required.
        const bool valid = r.output.contains("[GNUPG:] VALIDSIG ") && r.output.contains("[GNUPG:] GOODSIG ");
        done(r.exitCode == 0 && !r.crashed && valid ? SignatureOutcome::Good : SignatureOutcome::Bad);
    });
}

} // namespace platform
