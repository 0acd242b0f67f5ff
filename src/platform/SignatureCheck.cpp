/*
 * Checks a detached signature by computing the key's own fingerprint, running the verifier and
 * reducing its status lines to one outcome. checkSignature drives it: dearmored and
 * primaryFingerprint turn the key file into bytes and a fingerprint, the bytes go into a keyring
 * in the work folder, and judgeStatus compares what the verifier reports with that fingerprint.
 * Problems found before the program runs are posted to the event loop, so the caller's callback is
 * not entered from inside checkSignature. The verifier's path is the one piece of state kept
 * between calls.
 */
#include "platform/SignatureCheck.h"

#include "platform/ProgramOutput.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

namespace platform {

namespace {
// Returned by reference, so the setter writes the very string that signatureVerifier reads.
QString &verifierOverride()
{
    static QString program;
    return program;
}
// 1,048,576 bytes: the most that is read of a key file, so a huge file cannot fill memory.
constexpr qint64 kMaxKeySize = 1 << 20;

// One OpenPGP packet's tag and body (RFC 9580 section 4.2); false at the end
// of the data or where it is damaged.
bool nextPacket(const QByteArray &data, qsizetype *at, int *tag, QByteArray *body)
{
    // at() yields a char, which may be signed: without the cast 0x99 would turn negative and spoil
    // the comparisons and shifts below.
    const auto byte = [&data](qsizetype i) { return static_cast<quint8>(data.at(i)); };
    qsizetype i = *at;
    // A packet's first byte has its top bit set; anything else is not the start of a packet.
    if (i >= data.size() || !(byte(i) & 0x80))
        return false;
    const quint8 head = byte(i++);
    qint64 length = 0;
    if (head & 0x40) { // the new format
        *tag = head & 0x3f;
        if (i >= data.size())
            return false;
        const quint8 first = byte(i++);
        if (first < 192) {
            length = first;
        } else if (first < 224) {
            if (i >= data.size())
                return false;
            // Two length bytes cover 192 to 8383: 193 followed by 5 gives (1 << 8) + 5 + 192 =
            // 453.
            length = ((first - 192) << 8) + byte(i++) + 192;
        } else if (first == 255) {
            if (i + 4 > data.size())
                return false;
            // The top byte is widened first, since shifting it by 24 in an int could reach the
            // sign bit.
            length = (qint64(byte(i)) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) | byte(i + 3);
            i += 4;
        } else {
            return false; // partial lengths never occur in a key
        }
    } else { // the old format
        *tag = (head >> 2) & 0x0f;
        // Types 0, 1 and 2 mean 1, 2 and 4 length bytes; type 3 states no length and is refused. A
        // head of 0x99 gives tag 6 and type 1, so two length bytes follow.
        const int type = head & 3;
        if (type == 3)
            return false;
        const int bytes = 1 << type;
        if (i + bytes > data.size())
            return false;
        for (int k = 0; k < bytes; ++k)
            length = (length << 8) | byte(i++);
    }
    // The body must lie wholly inside the data. Position and body are written only past this
    // point, while tag may already have changed when the call fails.
    if (length < 0 || i + length > data.size())
        return false;
    *body = data.mid(i, length);
    *at = i + length;
    return true;
}
} // namespace

QString signatureVerifier()
{
    if (!verifierOverride().isEmpty())
        return verifierOverride();
    // Empty when gpgv is not on the search path, which checkSignature reports as NoVerifier.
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
            // The first piece is what remains of the BEGIN line, normally empty. It is told apart
            // by its address, so that it does not pass for the empty line that ends the headers.
            if (line.isEmpty() && &raw != &lines.front())
                inBody = true;
            continue;
        }
        // The checksum must stay out of the base64 text, or the strict decoding below would fail.
        if (line.startsWith('='))
            break;
        base64 += line;
    }
    // Strict decoding turns a stray character into an empty result instead of skipping it and
    // yielding a different key.
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QString primaryFingerprint(const QByteArray &binaryKey)
{
    qsizetype at = 0;
    int tag = 0;
    QByteArray body;
    // The primary key has to be the very first packet, with tag 6 (public key); a file that starts
    // with anything else gives no fingerprint.
    if (!nextPacket(binaryKey, &at, &tag, &body) || tag != 6 || body.isEmpty())
        return QString();
    const int version = static_cast<quint8>(body.at(0));
    QByteArray framed;
    QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1;
    if (version == 4) {
        // The hashed prefix has just two bytes for the length. A body of 269 bytes is framed as 99
        // 01 0D.
        if (body.size() > 0xffff)
            return QString();
        framed.append(char(0x99)).append(char(body.size() >> 8)).append(char(body.size() & 0xff));
    } else if (version == 5 || version == 6) {
        algorithm = QCryptographicHash::Sha256;
        framed.append(char(version == 5 ? 0x9a : 0x9b));
        // These versions hash a four-byte length, highest byte first.
        for (int shift = 24; shift >= 0; shift -= 8)
            framed.append(char((body.size() >> shift) & 0xff));
    } else {
        return QString();
    }
    return QString::fromLatin1(QCryptographicHash::hash(framed + body, algorithm).toHex().toUpper());
}

SignatureResult judgeStatus(const QByteArray &status, const QString &fingerprint, int exitCode)
{
    bool good = false, valid = false;
    SignatureResult refused{SignatureOutcome::Bad, 0};
    bool refusedByKey = false;
    qint64 keyExpiry = 0, sigExpiry = 0;
    // Whole lines only: a last line without its line end may be cut.
    QList<QByteArray> lines = status.split('\n');
    // split returns at least one piece even for empty input, so there is something to remove. When
    // the text ends in a line end, the piece removed is empty.
    lines.removeLast();
    for (const QByteArray &line : std::as_const(lines)) {
        if (!line.startsWith("[GNUPG:] "))
            return {SignatureOutcome::Bad, 0}; // not gpgv's status: nothing is believed
        // The prefix is 9 characters long. The keyword becomes word 0 and its first argument word
        // 1.
        const QList<QByteArray> words = line.mid(9).split(' ');
        const QByteArray &word = words.first();
        if (word == "GOODSIG") {
            good = true;
        } else if (word == "VALIDSIG" && words.size() >= 2) {
            // The primary key's fingerprint is the last field when a subkey
            // signed, else the signing key's own.
            const QByteArray primary = words.size() >= 11 ? words.at(10) : words.at(1);
            // An empty fingerprint must not match an empty field.
            valid = QString::fromLatin1(primary).compare(fingerprint, Qt::CaseInsensitive) == 0
                    && !fingerprint.isEmpty();
        } else if (word == "KEYEXPIRED" && words.size() >= 2) {
            // Text that is not a plain number converts to 0, which stands for an unknown time.
            keyExpiry = words.at(1).toLongLong();
        } else if (word == "SIGEXPIRED" && words.size() >= 2) {
            sigExpiry = words.at(1).toLongLong();
        } else if (word == "EXPKEYSIG") {
            // Only noted here, not returned: whether the key is ours is known once VALIDSIG has
            // been read, which may come on a later line.
            refused = {SignatureOutcome::KeyExpired, 0};
            refusedByKey = true;
        } else if (word == "REVKEYSIG") {
            refused = {SignatureOutcome::KeyRevoked, 0};
            refusedByKey = true;
        } else if (word == "EXPSIG") {
            refused = {SignatureOutcome::SignatureExpired, 0};
            refusedByKey = true;
        } else if (word == "BADSIG" || word == "ERRSIG") {
            // Ends the judgement at once, whatever the other lines say.
            return {SignatureOutcome::Bad, 0};
        }
    }
    // Expired or revoked tells more than "bad" only when the key is ours.
    if (refusedByKey && valid) {
        refused.when = refused.outcome == SignatureOutcome::KeyExpired ? keyExpiry : sigExpiry;
        return refused;
    }
    // All four are needed: a GOODSIG whose VALIDSIG names another key ends as Bad, and so does a
    // good status with a nonzero exit code.
    if (good && valid && !refusedByKey && exitCode == 0)
        return {SignatureOutcome::Good, 0};
    return {SignatureOutcome::Bad, 0};
}

void checkSignature(const QString &keyFile, const QString &signatureFile, const QString &dataFile,
                    const QString &workFolder, int timeLimitMs, QObject *context,
                    std::function<void(const SignatureResult &)> done)
{
    // Queued even on the same thread, so done runs after checkSignature has returned, and not at
    // all if context is destroyed first.
    auto later = [context, done](SignatureOutcome o) {
        QMetaObject::invokeMethod(
            context,
            [done, o] {
                done({o, 0});
            },
            Qt::QueuedConnection);
    };
    const QString verifier = signatureVerifier();
    if (verifier.isEmpty())
        return later(SignatureOutcome::NoVerifier);
    QFile key(keyFile);
    if (!key.open(QIODevice::ReadOnly))
        return later(SignatureOutcome::NoKey);
    const QByteArray binary = dearmored(key.read(kMaxKeySize));
    const QString fingerprint = primaryFingerprint(binary);
    // Covers damaged armour as well as bytes that do not begin with a readable public key.
    if (binary.isEmpty() || fingerprint.isEmpty())
        return later(SignatureOutcome::NoKey);
    const QString keyring = workFolder + QStringLiteral("/release-key.gpg");
    QFile ring(keyring);
    if (!ring.open(QIODevice::WriteOnly | QIODevice::Truncate) || ring.write(binary) != binary.size())
        return later(SignatureOutcome::NoKey);
    // Closing flushes the buffered bytes, so the verifier finds the whole key on disk.
    ring.close();
    // Status lines go to descriptor 1, hence StandardOutputOnly below: a line of error text mixed
    // in would make judgeStatus return Bad.
    const QStringList arguments{QStringLiteral("--homedir"),
                                workFolder,
                                QStringLiteral("--status-fd"),
                                QStringLiteral("1"),
                                QStringLiteral("--keyring"),
                                keyring,
                                signatureFile,
                                dataFile};
    runForOutput(
        verifier, arguments, timeLimitMs, context,
        [done, fingerprint](const ProgramResult &r) {
            // Only a run that started and ended by itself gets its output judged. The time limit
            // is tested before the crash, so a result with both flags counts as TimedOut.
            if (!r.started)
                return done({SignatureOutcome::NoVerifier, 0});
            if (r.timedOut)
                return done({SignatureOutcome::TimedOut, 0});
            if (r.crashed)
                return done({SignatureOutcome::Bad, 0});
            done(judgeStatus(r.output, fingerprint, r.exitCode));
        },
        OutputChannels::StandardOutputOnly);
}

} // namespace platform
