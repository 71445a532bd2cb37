#pragma once
// The check on send inside Outlook (or inside Word when Word is Outlook 2003's mail editor): one
// object per process that listens to Outlook's ItemSend and, before a mail leaves, reads its text
// through the Word editor of its compose window and shows the e-mail check dialog with the server's
// summary of it. The user then sends the mail unchanged, cancels the send, or cancels it and opens the
// corrections editor on the mail.
//
// It keeps a sink on every open inspector (compose window) so that it knows when one closes, and a
// hidden "Penlark class" window that the resident program's shutdown (1424) reaches: an open dialog is
// then abandoned (the send is cancelled), otherwise the plugin detaches. Everything runs on the
// process's user-interface thread, where Outlook raises its events; the dialog is modal inside
// ItemSend, so the send waits for the user.

#include <windows.h>

#include <map>

#include "common/framework/Automation.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "hook/outlook/CheckEmailTextDlg.h"
#include "hook/outlook/EventSink.h"

namespace pl {

extern const IID DIID_OutlookApplicationEvents;  // {0006304E-0000-0000-C000-000000000046}
extern const IID DIID_OutlookInspectorsEvents;   // {00063079-0000-0000-C000-000000000046}
extern const IID DIID_OutlookInspectorEvents;    // {0006307D-0000-0000-C000-000000000046}
extern const IID IID_OutlookMailItem;            // {00063034-0000-0000-C000-000000000046}

class OutlookPlugin;

// The sink on one open inspector: its Close removes it from the plugin.
class InspectorSink {
public:
    InspectorSink(OutlookPlugin* plugin, const Automation& inspector);
    ~InspectorSink();
    bool Connect();
    void Disconnect();
    const Automation& Inspector() const { return inspector_; }

private:
    ComPtr<EventSink> events_;
    bool connected_ = false;
    Automation inspector_;
    OutlookPlugin* plugin_;
};

class OutlookPlugin : public ComObject<OutlookPlugin, IUnknown> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<OutlookPlugin, IUnknown>(IID_IUnknown),
    };

    explicit OutlookPlugin(const Automation& application);
    ~OutlookPlugin() override;

    // Sinks on the open mail inspectors, the inspectors' and the application's events, the hidden
    // window. True when the application's events are connected (without them nothing is ever checked).
    bool Attach();
    void Detach();
    bool Attached() const { return appConnected_; }

    void OnItemSend(IDispatch* item, VARIANT_BOOL* cancel);
    void OnNewInspector(IDispatch* inspector);
    void RemoveInspector(IDispatch* inspector);
    size_t InspectorCount() const { return sinks_.size(); }

    // The Word range of a mail document without the quoted part of a reply or forward.
    static Automation GetMailTextRange(const Automation& document);

private:
    class HiddenWindow : public WindowBase {
    public:
        explicit HiddenWindow(OutlookPlugin* plugin) : plugin_(plugin) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        OutlookPlugin* plugin_;
    };

    void OnApplicationEvent(DISPID id, DISPPARAMS& params);
    void OnInspectorsEvent(DISPID id, DISPPARAMS& params);
    void OnShutdownMessage();
    void CheckMail(const Automation& mail, VARIANT_BOOL* cancel);

    ComPtr<EventSink> appEvents_;
    ComPtr<EventSink> inspectorsEvents_;
    HiddenWindow window_;
    Automation application_;
    bool appConnected_ = false;
    Automation inspectors_;
    bool inspectorsConnected_ = false;
    std::map<IUnknown*, InspectorSink*> sinks_;  // owned; keyed by the inspector's IUnknown identity
    CheckEmailTextDlg dialog_;
};

// The plugin of this process, or null before the set-up (or after a set-up that found no Outlook).
OutlookPlugin* CurrentOutlookPlugin();

}  // namespace pl
