#pragma once
// The Outlook double's object model: the application with its events, the inspectors (compose
// windows whose editor is a Word document of the Word double's model), mail items and a meeting
// request, served through IDispatch from the doubles' type library. The events are raised through real
// connection points with Office's dispatch ids: ItemSend (with Cancel by reference) and Quit on the
// application, NewInspector on the inspectors, Close on each inspector.

#include <windows.h>
#include <ocidl.h>

#include <memory>
#include <string>
#include <vector>

#include "OfficeDouble.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/TypeLibDispatch.h"
#include "testing/officedoubles/DocumentView.h"
#include "testing/officedoubles/EventSource.h"
#include "testing/officedoubles/WordObjects.h"

namespace pl::officedouble {

// The class of Outlook's top-level windows (the main window and every compose window).
inline constexpr wchar_t kOutlookWindowClass[] = L"rctrl_renwnd32";

// Office's event dispatch ids.
inline constexpr DISPID kDispidItemSend = 0xF002;
inline constexpr DISPID kDispidQuit = 0xF007;
inline constexpr DISPID kDispidNewInspector = 0xF001;
inline constexpr DISPID kDispidInspectorClose = 0xF008;

class OutlookApplicationObject;
class InspectorObject;
class InspectorsObject;

enum class SendOutcome { Sent, Cancelled, NoInspector };

// Whether inspectors answer IOleWindow (on by default). Off, they stand for the compose windows of Word
// as Outlook's mail editor, which give their window only through the focus.
void SetInspectorsAnswerOleWindow(bool answer);

class OutlookApplicationObject
    : public ComObject<OutlookApplicationObject, TypeLibDispatch<IOutlookApplication>, IConnectionPointContainer> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<OutlookApplicationObject, IOutlookApplication>(IID_IOutlookApplication),
        InterfaceEntryOf<OutlookApplicationObject, IOutlookApplication>(IID_IDispatch),
        InterfaceEntryOf<OutlookApplicationObject, IConnectionPointContainer>(IID_IConnectionPointContainer),
    };

    explicit OutlookApplicationObject(const std::wstring& version);
    ~OutlookApplicationObject() override;
    HRESULT FinalConstruct();

    // Opens a compose window (a mail, or a meeting request when meeting is true) and raises NewInspector.
    InspectorObject* Compose(const std::wstring& subject, const std::wstring& body, bool meeting);
    // The user presses Send in the inspector's window: ItemSend runs; unless a sink set Cancel, the item
    // leaves and the inspector closes.
    SendOutcome Send(InspectorObject* inspector);
    // Outlook shuts down: Quit runs, then every inspector closes.
    void Quit();

    InspectorObject* Active() const { return active_; }
    // The active compose window's editor (null without one), the send pressed there, and the number of
    // open inspectors.
    WordDocumentObject* ActiveDocument() const;
    SendOutcome SendActive() { return Send(active_); }
    long InspectorCount() const;
    void Activated(InspectorObject* inspector) { active_ = inspector; }
    void Closed(InspectorObject* inspector);
    WordApplicationObject* Word() const { return word_.Get(); }

    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_Inspectors(IOutlookInspectors** inspectors) override;
    STDMETHODIMP ActiveInspector(IOutlookInspector** inspector) override;
    STDMETHODIMP get_Version(BSTR* version) override;
    STDMETHODIMP get_Application(IOutlookApplication** application) override;

    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

private:
    std::wstring version_;
    EventSinks events_;
    ComPtr<WordApplicationObject> word_;
    ComPtr<InspectorsObject> inspectors_;
    InspectorObject* active_ = nullptr;
    int composed_ = 0;
};

}  // namespace pl::officedouble
