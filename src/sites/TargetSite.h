#pragma once
// The target-site line under the address bar: the host of the download being
// started and its first IPv4 address, looked up without blocking the window.
#include <QObject>

class Form1;

class TargetSite : public QObject
{
    Q_OBJECT
public:
    explicit TargetSite(Form1 &form);

    // Shows the host of the address at once and starts its lookup.
    void ExtractDomain(const QString &address);
    // The host part of an address as shown, or a null string when the address
    // has no "//": what follows the "//" up to the first "/", "?" or "#".
    // A user name and password are never part of it.
    static QString hostOf(const QString &address);

signals:
    // The lookup for the latest address has answered (tests wait for it).
    void Resolved();

private:
    void ResolveHostAddress(const QString &host);
    void onLookedUp(int serial, const QString &dotted);
    void showLine();

    Form1 &f;
    int m_serial = 0;
};
