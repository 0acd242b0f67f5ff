#pragma once
// Checks a detached OpenPGP signature with gpgv against one public key, in
// the background with a time limit. Only that key counts: gpgv gets a home
// folder of its own, so no keyring of the user's takes part.
#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

namespace platform {

enum class SignatureOutcome { Good, Bad, NoVerifier, NoKey, TimedOut };

// keyFile is a binary public key or an ASCII-armoured one; workFolder is an
// existing private folder for gpgv's files. done runs from the event loop
// unless context is gone by then.
void checkSignature(const QString &keyFile, const QString &signatureFile, const QString &dataFile,
                    const QString &workFolder, int timeLimitMs, QObject *context,
                    std::function<void(SignatureOutcome)> done);

// The binary key of an ASCII-armoured block; the text itself when it is not
// armoured; empty when the armour is damaged.
QByteArray dearmored(const QByteArray &text);

// The verifier program (gpgv); tests may give another one.
QString signatureVerifier();
void setSignatureVerifier(const QString &program);

} // namespace platform
