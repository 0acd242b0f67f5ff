#pragma once
// Throw-away OpenPGP keys made with gpg in a private home folder, and
// detached signatures made with them, for release folders served in tests.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ReleaseSigner
{
public:
    ReleaseSigner() = default;
    ~ReleaseSigner(); // ends the agent gpg left running for its home
    ReleaseSigner(const ReleaseSigner &) = delete;
    ReleaseSigner &operator=(const ReleaseSigner &) = delete;

    // Whether gpg and gpgv are installed.
    static bool available();
    // Runs gpg in this signer's home; true when it ended with status 0.
    bool gpg(const QStringList &args, const QByteArray &input = {}, QByteArray *out = nullptr) const;

    // Makes a signing key for who ("Name <mail>"); extra gpg options come
    // first (e.g. --faked-system-time), expiry as gpg takes it ("never",
    // "1d").
    bool makeKey(const QString &who, const QString &expiry = QStringLiteral("never"),
                 const QStringList &extra = {});
    // The armoured public key of who, written to path.
    bool exportKey(const QString &who, const QString &path) const;
    // The upper-case fingerprint of who's primary key.
    QString fingerprint(const QString &who) const;
    // A detached signature of data by who (made once per pair), empty when
    // gpg failed.
    QByteArray sign(const QByteArray &data, const QString &who, const QStringList &extra = {});

    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QHash<QString, QByteArray> m_signatures;
};
