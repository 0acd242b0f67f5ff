/*
 * Gives each caller its own HttpTransfer, bound to the caller's sink.
 */
#include "plugins/network/NetworkPluginEntry.h"

#include "plugins/network/HttpTransfer.h"

std::unique_ptr<platform::Transfer> NetworkPluginEntry::makeTransfer(platform::TransferSink *sink)
{
    return std::make_unique<HttpTransfer>(sink);
}
