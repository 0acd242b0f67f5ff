#pragma once
// The outside component: the default save folder for videos and the donation
// hand-off. Replaceable so that tests can give their own folder.
#include <QString>
#include <memory>

class QWidget;

namespace platform {

class ExternalComponent
{
public:
    virtual ~ExternalComponent() = default;
    virtual void RunDonation(QWidget *owner) = 0;
    virtual QString GetDefaultFolder() = 0;
};

// The desktop implementation: the user's videos folder; the donation page
// opened in the web browser.
class DesktopComponent : public ExternalComponent
{
public:
    void RunDonation(QWidget *owner) override;
    QString GetDefaultFolder() override;
};

// Factory used when the main window first needs the component; tests replace
// it. Returning nullptr stands for a component that cannot be created.
using ComponentFactory = std::unique_ptr<ExternalComponent> (*)();
void setComponentFactory(ComponentFactory f);
std::unique_ptr<ExternalComponent> createComponent();

} // namespace platform
