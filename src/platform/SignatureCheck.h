#pragma once
// Checks a detached OpenPGP signature with gpgv against one public key, in
// the background with a time limit. Only that key counts: gpgv gets a home
// folder of its own, so no keyring of the user's takes part. gpgv is judged
// by its status lines alone (its standard output carries nothing else), read
// whole, and the key that made a good signature must be that key by its
// fingerprint.
#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

namespace platform {

enum class SignatureOutcome {
    Good,
    Bad,        // not made by the key, or not over these data
    KeyExpired, // made by the key, which has expired
    KeyRevoked, // made by the key, which has been revoked
    SignatureExpired,
    NoVerifier,
    NoKey,
    TimedOut
};

struct SignatureResult
{
    SignatureOutcome outcome = SignatureOutcome::Bad;
    // KeyExpired, SignatureExpired: when (seconds since 1970, 0 unknown).
    qint64 when = 0;
};

// keyFile is a binary public key or an ASCII-armoured one; workFolder is an
// existing private folder for gpgv's files. done runs from the event loop
// unless context is gone by then.
void checkSignature(const QString &keyFile, const QString &signatureFile, const QString &dataFile,
                    const QString &workFolder, int timeLimitMs, QObject *context,
                    std::function<void(const SignatureResult &)> done);

// The binary key of an ASCII-armoured block; the text itself when it is not
// armoured; empty when the armour is damaged.
QByteArray dearmored(const QByteArray &text);

// The upper-case hex fingerprint of the first (primary) public key in a
// binary key, empty when it holds none that can be read.
QString primaryFingerprint(const QByteArray &binaryKey);

// Judges gpgv's status lines for a signature by the key with fingerprint.
SignatureResult judgeStatus(const QByteArray &status, const QString &fingerprint, int exitCode);

// The verifier program (gpgv); tests may give another one.
QString signatureVerifier();
void setSignatureVerifier(const QString &program);

} // namespace platform
