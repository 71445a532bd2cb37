#pragma once
// Connection points for the Outlook double's events: an object that raises events owns one EventSinks
// list per event interface and answers FindConnectionPoint with a connection point over it; firing calls
// every advised sink through IDispatch::Invoke with the event's dispatch id, as Office does.

#include <windows.h>
#include <ocidl.h>

#include <vector>

#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"

namespace pl::officedouble {

class EventSinks {
public:
    explicit EventSinks(const IID& iid) : iid_(iid) {}

    const IID& Iid() const { return iid_; }
    HRESULT Advise(IUnknown* sink, DWORD* cookie);
    HRESULT Unadvise(DWORD cookie);
    size_t Count() const { return sinks_.size(); }

    // Calls every sink advised now (a sink that unadvises during the call does not stop the others);
    // arguments in DISPPARAMS order, the last argument first.
    void Fire(DISPID id, VARIANT* arguments, UINT count);

private:
    struct Entry {
        DWORD cookie;
        ComPtr<IDispatch> sink;
    };
    IID iid_;
    std::vector<Entry> sinks_;
    DWORD nextCookie_ = 1;
};

// A connection point over one EventSinks list of a container; it keeps the container alive.
class ConnectionPoint : public ComObject<ConnectionPoint, IConnectionPoint> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<ConnectionPoint, IConnectionPoint>(IID_IConnectionPoint),
    };

    ConnectionPoint(IConnectionPointContainer* container, EventSinks* sinks) : container_(container), sinks_(sinks) {}

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

private:
    ComPtr<IConnectionPointContainer> container_;
    EventSinks* sinks_;
};

// FindConnectionPoint over a container's lists: CONNECT_E_NOCONNECTION for an interface it does not raise.
HRESULT FindConnectionPointIn(IConnectionPointContainer* container, EventSinks* const* lists, size_t count, REFIID iid,
                              IConnectionPoint** point);

}  // namespace pl::officedouble
