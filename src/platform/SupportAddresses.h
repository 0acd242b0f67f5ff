#pragma once
// The maker's donation page, company name and support e-mail address. They
// are values in the settings file (section "Support"), so that a user or a
// packager (system-wide, /etc/xdg/ZOKvideoDownloadApp/ZOKvideoDownloadApp.ini)
// can change them without rebuilding; missing values take our defaults.
#include <QString>

namespace platform {

struct SupportAddresses
{
    QString donation;     // defDonationAddress
    QString company;      // defCompanyName
    QString supportEmail; // defSupportEmail

    static SupportAddresses defaults();
    // The values in the settings file, each missing one from defaults().
    static SupportAddresses read();
};

// The donation address as handed to the desktop: only an https address with
// a host; empty otherwise.
QString donationUrl(const QString &address);
// "mailto:" and the support address in lower case: only for a plain address
// (no blanks, no "?", "&", "#" or "%" that would add headers, a body or an
// attachment to the message); empty otherwise.
QString mailtoUrl(const QString &email);

} // namespace platform
