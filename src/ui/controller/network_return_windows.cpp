// The network's return on Windows: the IP helper's route-change notification
// (its callback comes on a thread of the system's), judged on the interface
// thread by whether a default route exists. No thread or timer of our own.

#include "ui/controller/network_return.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

namespace pomvee::ui {
namespace {

bool hasDefaultRoute() {
    MIB_IPFORWARD_TABLE2* table = nullptr;
    if (GetIpForwardTable2(AF_UNSPEC, &table) != NO_ERROR) return false;
    bool found = false;
    for (ULONG i = 0; i < table->NumEntries && !found; ++i) {
        found = table->Table[i].DestinationPrefix.PrefixLength == 0;
    }
    FreeMibTable(table);
    return found;
}

class NetworkReturnWatch final : public QObject {
  public:
    NetworkReturnWatch(QObject& owner, std::function<void()> onReturn)
        : QObject(&owner), onReturn_(std::move(onReturn)), online_(hasDefaultRoute()) {}

    ~NetworkReturnWatch() override {
        // Waits for a callback still running, so none reaches a deleted watch.
        if (handle_) CancelMibChangeNotify2(handle_);
    }

    bool start() {
        return NotifyRouteChange2(AF_UNSPEC, &NetworkReturnWatch::onRouteChange, this, FALSE,
                                  &handle_) == NO_ERROR;
    }

  private:
    static void WINAPI onRouteChange(void* context, MIB_IPFORWARD_ROW2*, MIB_NOTIFICATION_TYPE) {
        auto* watch = static_cast<NetworkReturnWatch*>(context);
        QMetaObject::invokeMethod(
            watch, [watch] { watch->judge(); }, Qt::QueuedConnection);
    }

    void judge() {
        const bool online = hasDefaultRoute();
        const bool cameBack = online && !online_;
        online_ = online;
        if (cameBack) onReturn_();
    }

    std::function<void()> onReturn_;
    bool online_;
    HANDLE handle_ = nullptr;
};

}  // namespace

bool watchNetworkReturn(QObject& owner, std::function<void()> onReturn) {
    auto* watch = new NetworkReturnWatch(owner, std::move(onReturn));
    if (watch->start()) return true;
    delete watch;
    return false;
}

}  // namespace pomvee::ui
