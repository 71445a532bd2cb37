#include "hook/outlook/OutlookPlugin.h"

#include <oleidl.h>

#include <memory>

#include <string>
#include <vector>

#include "common/framework/Guard.h"
#include "common/resident/OutlookSecurityManager.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFeatures.h"
#include "hook/HookProcess.h"
#include "hook/OfficeAccess.h"
#include "hook/outlook/core/MailCheckRules.h"

namespace pl {

const IID DIID_OutlookApplicationEvents = {0x0006304E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID DIID_OutlookInspectorsEvents = {0x00063079, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID DIID_OutlookInspectorEvents = {0x0006307D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_OutlookMailItem = {0x00063034, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

const DISPID kDispidItemSend = 0xF002;
const DISPID kDispidQuit = 0xF007;
const DISPID kDispidNewInspector = 0xF001;
const DISPID kDispidInspectorClose = 0xF008;

const LONG kClassMail = 43;  // olMail: a mail item's Class

const wchar_t kPluginWindowClass[] = L"Penlark class";

// A failed look-up of the running Outlook may be tried again, at most this often: Outlook may not have
// put its application in the running object table yet when the user first types in it.
const DWORD kSetupRetryMs = 5000;

OutlookPlugin* g_plugin = nullptr;
bool g_setupDone = false;  // the set-up ran to an end that is not tried again
bool g_retryDue = false;
DWORD g_retryAt = 0;

IUnknown* IdentityOf(IDispatch* object, ComPtr<IUnknown>& holder) {
    if (!object || FAILED(object->QueryInterface(IID_IUnknown, holder.OutVoid()))) return nullptr;
    return holder.Get();
}

// The object queried for the interface its object model promises. Across processes the interface may
// not be served (only IDispatch is, where no proxy of it is registered): then the object's IDispatch
// is taken as it is, since every call goes by name anyway.
Automation QueryOrDispatch(IDispatch* object, REFIID iid) {
    if (!object) return Automation();
    ComPtr<IDispatch> typed;
    if (SUCCEEDED(object->QueryInterface(iid, typed.OutVoid())) && typed) return Automation(typed);
    return Automation(object);
}

// A mail item: it answers Outlook's MailItem interface, or (where that is not served across processes)
// says it is one by its Class. Meeting and task requests are neither.
Automation AsMailItem(IDispatch* item) {
    ComPtr<IDispatch> typed;
    if (SUCCEEDED(item->QueryInterface(IID_OutlookMailItem, typed.OutVoid())) && typed) return Automation(typed);
    Automation any(item);
    LONG itemClass = 0;
    if (SUCCEEDED(any.GetLong(L"Class", itemClass)) && itemClass == kClassMail) return any;
    return Automation();
}

std::wstring WindowTitle(HWND window, int units) {
    std::vector<wchar_t> buffer(static_cast<size_t>(units) + 1, L'\0');
    const int length = window ? GetWindowTextW(window, buffer.data(), units + 1) : 0;
    return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
}

struct EditorSearch {
    HWND found = nullptr;
};

BOOL CALLBACK FindEditorChild(HWND child, LPARAM context) {
    auto* search = reinterpret_cast<EditorSearch*>(context);
    if (IsWordEditorClass(child)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

HWND FirstEditorDescendant(HWND parent) {
    EditorSearch search;
    if (parent) EnumChildWindows(parent, FindEditorChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Word mode: the compose window cannot be read. Rather than cancel the send without a word (the user
// would not know why the mail stays), the user decides.
bool AskToSendUnchecked(HWND owner) {
    const int answer = MessageBoxW(owner,
                                   L"Penlark cannot read this mail to check it.\n\nDo you want to send it without a "
                                   L"check?",
                                   L"Penlark", MB_YESNO | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    return answer != IDNO;
}

}  // namespace

OutlookPlugin* CurrentOutlookPlugin() { return g_plugin; }

// --- InspectorSink -------------------------------------------------------------------------------

InspectorSink::InspectorSink(OutlookPlugin* plugin, const Automation& inspector)
    : inspector_(inspector), plugin_(plugin) {
    IDispatch* own = inspector_.Get();
    events_ = EventSink::Create(DIID_OutlookInspectorEvents, [this, own](DISPID id, DISPPARAMS&) {
        if (id == kDispidInspectorClose && plugin_) plugin_->RemoveInspector(own);
    });
}

InspectorSink::~InspectorSink() { Disconnect(); }

bool InspectorSink::Connect() {
    connected_ = SUCCEEDED(events_->Connect(inspector_.Get()));
    return connected_;
}

void InspectorSink::Disconnect() {
    if (events_) events_->Disconnect();
    connected_ = false;
    plugin_ = nullptr;
}

// --- OutlookPlugin -------------------------------------------------------------------------------

OutlookPlugin::OutlookPlugin(const Automation& application) : window_(this), application_(application) {
    appEvents_ = EventSink::Create(DIID_OutlookApplicationEvents,
                                   [this](DISPID id, DISPPARAMS& params) { OnApplicationEvent(id, params); });
    inspectorsEvents_ = EventSink::Create(DIID_OutlookInspectorsEvents,
                                          [this](DISPID id, DISPPARAMS& params) { OnInspectorsEvent(id, params); });
}

OutlookPlugin::~OutlookPlugin() { Detach(); }

bool OutlookPlugin::Attach() {
    if (!application_) return false;
    if (!inspectors_) application_.GetObject(L"Inspectors", inspectors_);
    LONG count = 0;
    if (inspectors_ && SUCCEEDED(inspectors_.GetLong(L"Count", count))) {
        for (LONG i = 1; i <= count; ++i) {
            Automation inspector;
            if (FAILED(inspectors_.GetObject(L"Item", inspector, {LongArgument(i)}))) continue;
            std::wstring caption;
            inspector.GetText(L"Caption", caption);
            Automation item;
            if (FAILED(inspector.GetObject(L"CurrentItem", item)) || !AsMailItem(item.Get())) continue;
            LogMessage(LogInfo, LogHook, L"OutlookPlugin - Found Mail Item '%s'", caption.c_str());
            OnNewInspector(inspector.Get());
        }
    }
    if (inspectors_ && !inspectorsConnected_) {
        const HRESULT hr = inspectorsEvents_->Connect(inspectors_.Get());
        inspectorsConnected_ = SUCCEEDED(hr);
        if (FAILED(hr)) LogMessage(LogError, LogHook, L"OutlookPlugin: the inspectors' events failed with error %#x", hr);
    }
    if (!appConnected_) {
        const HRESULT hr = appEvents_->Connect(application_.Get());
        appConnected_ = SUCCEEDED(hr);
        if (FAILED(hr)) LogMessage(LogError, LogHook, L"OutlookPlugin: the application's events failed with error %#x", hr);
    }
    if (!window_.Handle()) {
        WindowClassOptions options;
        options.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        options.background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        WindowBase::RegisterWindowClass(kPluginWindowClass, options);
        window_.Create(kPluginWindowClass, L"", 0, 0, nullptr, nullptr, nullptr);
    }
    return appConnected_;
}

void OutlookPlugin::Detach() {
    if (inspectorsConnected_) inspectorsEvents_->Disconnect();
    inspectorsConnected_ = false;
    if (appConnected_) appEvents_->Disconnect();
    appConnected_ = false;
    if (window_.Handle()) window_.Destroy();
    while (!sinks_.empty()) {
        const std::map<IUnknown*, InspectorSink*>::iterator first = sinks_.begin();
        RemoveInspector(first->second->Inspector().Get());
        if (!sinks_.empty() && sinks_.begin() == first) {  // an inspector whose identity cannot be asked again
            delete first->second;
            sinks_.erase(first);
        }
    }
    inspectors_.Reset();
    application_.Reset();
}

void OutlookPlugin::OnApplicationEvent(DISPID id, DISPPARAMS& params) {
    if (id == kDispidQuit) {
        Detach();
        return;
    }
    if (id != kDispidItemSend || params.cArgs != 2) return;
    // Arguments come last first: Cancel (a VARIANT_BOOL by reference), then the item.
    VARIANT& cancel = params.rgvarg[0];
    VARIANT& item = params.rgvarg[1];
    VARIANT_BOOL* cancelFlag = V_VT(&cancel) == (VT_BOOL | VT_BYREF) ? V_BOOLREF(&cancel) : nullptr;
    IDispatch* itemObject = V_VT(&item) == VT_DISPATCH ? V_DISPATCH(&item)
                            : V_VT(&item) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(&item) ? *V_DISPATCHREF(&item)
                                                                                               : nullptr;
    OnItemSend(itemObject, cancelFlag);
}

void OutlookPlugin::OnInspectorsEvent(DISPID id, DISPPARAMS& params) {
    if (id != kDispidNewInspector || params.cArgs != 1) return;
    VARIANT& argument = params.rgvarg[0];
    if (V_VT(&argument) == VT_DISPATCH) OnNewInspector(V_DISPATCH(&argument));
}

void OutlookPlugin::OnNewInspector(IDispatch* inspector) {
    ComPtr<IUnknown> holder;
    IUnknown* identity = IdentityOf(inspector, holder);
    if (!identity) return;
    auto sink = std::make_unique<InspectorSink>(this, Automation(inspector));
    if (!sink->Connect()) LogMessage(LogWarning, LogHook, L"OutlookPlugin: an inspector's events could not be connected");
    const auto existing = sinks_.find(identity);
    if (existing != sinks_.end()) {
        delete existing->second;
        sinks_.erase(existing);
    }
    sinks_[identity] = sink.release();
}

void OutlookPlugin::RemoveInspector(IDispatch* inspector) {
    ComPtr<IUnknown> holder;
    IUnknown* identity = IdentityOf(inspector, holder);
    if (!identity) return;
    const auto found = sinks_.find(identity);
    if (found == sinks_.end()) return;
    InspectorSink* sink = found->second;
    sinks_.erase(found);
    sink->Disconnect();
    delete sink;
}

Automation OutlookPlugin::GetMailTextRange(const Automation& document) { return pl::GetMailTextRange(document); }

void OutlookPlugin::OnItemSend(IDispatch* item, VARIANT_BOOL* cancel) {
    if (!item || !cancel) return;
    ComPtr<OutlookPlugin> keep(this);  // a shutdown inside the dialog may detach the plugin
    const Automation mail = AsMailItem(item);
    if (!mail) return;  // meeting and task requests go unchecked
    CheckMail(mail, cancel);
}

void OutlookPlugin::CheckMail(const Automation& mail, VARIANT_BOOL* cancel) {
    HookProcessState& state = HookProcess();
    Automation inspector;
    if (FAILED(mail.GetObject(L"GetInspector", inspector))) return;
    if (!OutlookCheckOnSendEnabled()) return;

    HWND editor = nullptr;
    ComPtr<IOleWindow> oleWindow;
    if (SUCCEEDED(inspector.Get()->QueryInterface(IID_IOleWindow, oleWindow.OutVoid())) && oleWindow) {
        HWND inspectorWindow = nullptr;
        if (SUCCEEDED(oleWindow->GetWindow(&inspectorWindow))) editor = FirstEditorDescendant(inspectorWindow);
    } else {
        const HWND focus = GetFocus();
        if (!focus) {
            LogMessage(LogError, LogHook, L"ItemSend, Word mode: Failed to retrieve the focused window");
            if (!AskToSendUnchecked(nullptr)) *cancel = VARIANT_TRUE;
            return;
        }
        const HWND root = GetAncestor(focus, GA_ROOT);
        const std::wstring title = WindowTitle(root, 511);
        if (!mailcheck::HasComposeMarker(ToU16(title))) {
            LogMessage(LogError, LogHook,
                       L"ItemSend was pressed while active word document is not an email content editor (Document "
                       L"title is '%s')",
                       title.c_str());
            if (!AskToSendUnchecked(root)) *cancel = VARIANT_TRUE;
            return;
        }
        editor = FirstEditorDescendant(root);
        if (!editor) {
            LogMessage(LogError, LogHook, L"ItemSend, Word mode: hEditorWnd is NULL");
            editor = root;
        }
    }

    std::wstring subject;
    mail.GetText(L"Subject", subject);

    Automation word;
    std::wstring text;
    bool haveDocument = false;
    if (state.isWinword) {
        word = GetWordApplication(false);
        Automation document;
        if (word && SUCCEEDED(word.GetObject(L"ActiveDocument", document))) {
            haveDocument = true;
            Automation range = GetMailTextRange(document);
            if (range) range.GetText(L"Text", text);
        }
    } else {
        // The warnings go off for the reads below and on again when this scope ends, on every way out.
        OutlookWarningsOff warningsOff;
        Automation editorObject;
        inspector.GetObject(L"WordEditor", editorObject);
        const Automation document = editorObject ? QueryOrDispatch(editorObject.Get(), IID_WordDocument) : Automation();
        if (document) {
            haveDocument = true;
            document.GetObject(L"Application", word);
            Automation range = GetMailTextRange(document);
            if (range) range.GetText(L"Text", text);
        }
    }
    if (!haveDocument) {
        LogMessage(LogError, LogHook, L"ItemSend: Failed to get Document object!");
        return;
    }
    if (mailcheck::IsBlankMailText(ToU16(text))) return;  // nothing to check: the mail goes
    text = ToWide(mailcheck::CutMailText(ToU16(text)));

    const INT_PTR result = dialog_.Run(editor, subject, text);
    const bool failed = dialog_.Failed();
    const bool showCorrections = dialog_.ShowCorrectionsChosen();
    dialog_.Reset();
    if (HWND manager = FindResidentWindow()) PostMessageW(manager, wire::manager::WM_PL_EMAIL_CHECK_DONE, 0, 0);
    if (failed || result != IDCANCEL) return;
    *cancel = VARIANT_TRUE;
    if (showCorrections) {
        RemoveInspector(inspector.Get());
        LogMessage(LogInfo, LogHook, L"ItemSend: Show Corrections for the editor window %#x (Word's application %s)",
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(editor)), word ? L"found" : L"not found");
        if (editor) {
            CheckWordDocument(editor, word, false);
        } else {
            LogMessage(LogError, LogHook, L"ItemSend: the compose window has no editor window to show the corrections for");
        }
    }
}

void OutlookPlugin::OnShutdownMessage() {
    if (dialog_.IsOpen()) {
        LogMessage(LogInfo, LogHook, L"OutlookPlugin: the resident program ends, the e-mail check is abandoned");
        dialog_.Reset();
        return;
    }
    Detach();
}

bool OutlookPlugin::HiddenWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                       LRESULT& result) {
    if (message == wire::WM_PL_CLOSE_WINDOW) {
        ComPtr<OutlookPlugin> keep(plugin_);
        plugin_->OnShutdownMessage();
        result = 1;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// --- the set-up ----------------------------------------------------------------------------------

bool IsOutlookComposeWindow() {
    return GuardCall(L"IsOutlookComposeWindow", false, [] {
        if (!IsWordEditorWindow()) return false;
        if (HookProcess().isOutlook) return true;
        return mailcheck::HasComposeMarker(ToU16(WindowTitle(HookProcess().foreground, 255)));
    });
}

void StartOutlookCheckOnSend(bool start) {
    GuardCall(L"StartOutlookCheckOnSend", 0, [start] {
        if (!start) {
            if (g_plugin) {
                OutlookPlugin* plugin = g_plugin;
                g_plugin = nullptr;
                plugin->Detach();
                plugin->Release();
            }
            return 0;
        }
        if (g_setupDone) return 0;
        if (g_retryDue && static_cast<LONG>(GetTickCount() - g_retryAt) < 0) return 0;
        // Set first: the calls below may dispatch messages, and a key handled meanwhile must not start a
        // second set-up.
        g_setupDone = true;
        g_retryDue = false;
        const auto retryLater = [] {
            g_setupDone = false;
            g_retryDue = true;
            g_retryAt = GetTickCount() + kSetupRetryMs;
        };

        if (!OutlookCheckOnSendEnabled()) {
            LogMessage(LogInfo, LogHook, L"OutlookPlugin: the check on send is switched off (OutlookCheckOnSend)");
            return 0;
        }
        const Automation running = GetRunningOfficeApplication(L"Outlook.Application");
        const Automation application = QueryOrDispatch(running.Get(), IID_OutlookApplication);
        if (!application) {
            LogMessage(LogWarning, LogHook, L"OutlookPlugin: no running Outlook, the set-up is tried again later");
            retryLater();
            return 0;
        }
        if (HookProcess().isWinword) {
            std::wstring version;
            application.GetText(L"Version", version);
            if (mailcheck::KeepsEditorInOutlook(ToU16(version))) {
                LogMessage(LogInfo, LogHook,
                           L"OutlookPlugin: Outlook %s keeps its mail editor in outlook.exe, no check on send here",
                           version.c_str());
                return 0;
            }
        }
        ComPtr<OutlookPlugin> plugin;
        if (FAILED(CreateComInstance<OutlookPlugin>(IID_IUnknown, plugin.OutVoid(), application))) {
            retryLater();
            return 0;
        }
        // The plugin leaves sinks and a window in the process that the system calls back later.
        PinHookModule();
        if (!plugin->Attach()) {
            plugin->Detach();
            LogMessage(LogWarning, LogHook, L"OutlookPlugin: Outlook's events could not be connected, tried again later");
            retryLater();
            return 0;
        }
        g_plugin = plugin.Detach();
        LogMessage(LogInfo, LogHook, L"OutlookPlugin attached (%d open mail inspectors)",
                   static_cast<int>(g_plugin->InspectorCount()));
        return 0;
    });
}

}  // namespace pl
