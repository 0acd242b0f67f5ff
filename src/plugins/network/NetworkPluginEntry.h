#pragma once
// The plugin's entry object: QPluginLoader makes it, the program asks it for
// transfers.
#include "platform/NetworkPlugin.h"

#include <QObject>

class NetworkPluginEntry : public QObject, public platform::NetworkPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZOK_NETWORK_PLUGIN_IID)
    Q_INTERFACES(platform::NetworkPlugin)
public:
    std::unique_ptr<platform::Transfer> makeTransfer(platform::TransferSink *sink) override;
};
