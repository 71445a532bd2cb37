#include "hook/OfficeAccess.h"

#include <ole2.h>

#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/win/WideText.h"
#include "hook/HookProcess.h"
#include "hook/outlook/OutlookPlugin.h"
#include "hook/outlook/core/MailCheckRules.h"

namespace pl {

const IID IID_WordApplication = {0x00020970, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_WordDocument = {0x0002096B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_OutlookApplication = {0x00063001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// The object queried for the interface its object model promises, then held for late-bound calls.
Automation QueryAutomation(IUnknown* object, REFIID iid) {
    Automation result;
    if (!object) return result;
    ComPtr<IDispatch> typed;
    if (SUCCEEDED(object->QueryInterface(iid, typed.OutVoid())) && typed) result = Automation(typed);
    return result;
}

}  // namespace

bool IsWordEditorClass(HWND window) {
    wchar_t name[8] = {};
    return window && GetClassNameW(window, name, 8) == 4 && !lstrcmpW(name, L"_WwG");
}

bool IsWordEditorWindow() { return IsWordEditorClass(HookProcess().focus); }

bool OutlookCheckOnSendEnabled() { return ReadProductFlag(L"OutlookCheckOnSend", true); }
bool UseOutlookApis() { return ReadProductFlag(L"UseOutlookAPIs", true); }
bool UseOutlookSecurityManager() { return ReadProductFlag(L"UseOLSecurityManager", true); }

Automation GetRunningOfficeApplication(const wchar_t* progId, bool* starting) {
    if (starting) *starting = false;
    Automation result;
    CLSID clsid = {};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) {
        LogMessage(LogError, LogHook, L"CLSIDFromProgID(%s) failed with error %#x", progId, hr);
        return result;
    }
    ComPtr<IUnknown> running;
    hr = GetActiveObject(clsid, nullptr, running.Out());
    if (hr == MK_E_UNAVAILABLE) {
        if (starting) *starting = true;
        LogMessage(LogInfo, LogHook, L"GetActiveObject(%s) found no running object yet", progId);
        return result;
    }
    if (FAILED(hr) || !running) {
        LogMessage(LogError, LogHook, L"GetActiveObject(%s) failed with error %#x", progId, hr);
        return result;
    }
    return Automation::FromUnknown(running.Get());
}

namespace {

// The one wait under way in this process: the key path starts at most one check at a time.
struct OfficeWait {
    UINT_PTR timer = 0;
    std::wstring progId;
    CLSID clsid = {};
    int tries = 0;
    OfficeArrival arrived;
};
OfficeWait g_wait;

void EndOfficeWait(const Automation& application) {
    KillTimer(nullptr, g_wait.timer);
    g_wait.timer = 0;
    OfficeArrival arrived;
    arrived.swap(g_wait.arrived);
    const HWND foreground = HookProcess().foreground;
    if (foreground && IsWindow(foreground)) ActivateWindow(foreground, false);
    arrived(application);
}

void CALLBACK OnOfficeRetryTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnOfficeRetryTimer", 0, [id] {
        if (id != g_wait.timer) {
            KillTimer(nullptr, id);
            return 0;
        }
        ++g_wait.tries;
        ComPtr<IUnknown> running;
        const HRESULT hr = GetActiveObject(g_wait.clsid, nullptr, running.Out());
        if (SUCCEEDED(hr) && running) {
            LogMessage(LogInfo, LogHook, L"GetActiveObject(%s) succeeded at attempt %d", g_wait.progId.c_str(),
                       g_wait.tries);
            EndOfficeWait(Automation::FromUnknown(running.Get()));
        } else if (g_wait.tries >= kOfficeRetries) {
            LogMessage(LogError, LogHook, L"GetActiveObject(%s) failed %d more times, the last with error %#x",
                       g_wait.progId.c_str(), g_wait.tries, hr);
            EndOfficeWait(Automation());
        }
        return 0;
    });
}

}  // namespace

bool WaitForRunningOfficeApplication(const wchar_t* progId, OfficeArrival arrived) {
    if (g_wait.timer) {
        LogMessage(LogWarning, LogHook, L"A wait for %s is under way; %s is not waited for", g_wait.progId.c_str(),
                   progId);
        return false;
    }
    CLSID clsid = {};
    if (FAILED(CLSIDFromProgID(progId, &clsid))) return false;
    const HWND manager = FindResidentWindow();
    if (!SetForegroundWindow(manager)) {
        LogMessage(LogWarning, LogHook, L"Failed to SetForegroundWindow for = %#x!",
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(manager)));
    }
    // The timer calls back into this library later: it stays mapped.
    PinHookModule();
    g_wait.timer = SetTimer(nullptr, 0, kOfficeRetryMs, &OnOfficeRetryTimer);
    if (!g_wait.timer) {
        LogMessage(LogError, LogHook, L"The wait for %s has no timer (error %d)", progId, static_cast<int>(GetLastError()));
        return false;
    }
    g_wait.progId = progId;
    g_wait.clsid = clsid;
    g_wait.tries = 0;
    g_wait.arrived = std::move(arrived);
    return true;
}

Automation GetWordApplication(bool outlookMode) {
    return WordApplicationFrom(GetRunningOfficeApplication(outlookMode ? L"Outlook.Application" : L"Word.Application"),
                               outlookMode);
}

Automation WordApplicationFrom(const Automation& running, bool outlookMode) {
    if (!running) return Automation();
    if (!outlookMode) return QueryAutomation(running.Get(), IID_WordApplication);
    Automation inspector;
    if (FAILED(running.GetObject(L"ActiveInspector", inspector))) {
        LogMessage(LogWarning, LogHook,
                   L"Failed to get ActiveInspector object in Outlook mode (user might have pressed F2 on the "
                   L"preview pane)");
        return Automation();
    }
    // The check key takes this mail to the editor now: the check on send lets go of its compose window.
    if (OutlookPlugin* plugin = CurrentOutlookPlugin()) plugin->RemoveInspector(inspector.Get());
    Automation editor;
    const HRESULT hr = inspector.GetObject(L"WordEditor", editor);
    Automation document = QueryAutomation(editor.Get(), IID_WordDocument);
    if (!document) {
        LogMessage(LogWarning, LogHook,
                   L"Failed to get WordApplication object in Outlook mode (user might have denied the security "
                   L"warning). pDispWordEditor = %#x, hr = %#x",
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(editor.Get())), FAILED(hr) ? hr : E_NOINTERFACE);
        return Automation();
    }
    Automation application;
    document.GetObject(L"Application", application);
    return application;
}

bool RequestWordApplication(bool outlookMode, OfficeArrival arrived) {
    const wchar_t* progId = outlookMode ? L"Outlook.Application" : L"Word.Application";
    bool starting = false;
    const Automation running = GetRunningOfficeApplication(progId, &starting);
    if (running) {
        const Automation word = WordApplicationFrom(running, outlookMode);
        if (!word) return false;
        arrived(word);
        return true;
    }
    if (!starting) return false;
    return WaitForRunningOfficeApplication(progId, [outlookMode, arrived](const Automation& later) {
        const Automation word = WordApplicationFrom(later, outlookMode);
        if (word) arrived(word);
    });
}

Automation GetMailTextRange(const Automation& document) {
    Automation content;
    if (!document || FAILED(document.GetObject(L"Content", content))) return Automation();
    Automation paragraphs;
    LONG count = 0;
    if (FAILED(content.GetObject(L"Paragraphs", paragraphs)) || FAILED(paragraphs.GetLong(L"Count", count))) {
        return content;
    }
    for (LONG i = 1; i <= count; ++i) {
        Automation paragraph, range;
        if (FAILED(paragraphs.GetObject(L"Item", paragraph, {LongArgument(i)})) ||
            FAILED(paragraph.GetObject(L"Range", range))) {
            continue;
        }
        std::wstring text;
        if (FAILED(range.GetText(L"Text", text)) || !mailcheck::IsQuoteHeader(ToU16(text))) continue;
        LONG start = 0;
        if (SUCCEEDED(range.GetLong(L"Start", start))) content.PutLong(L"End", start);
        break;
    }
    return content;
}

}  // namespace pl
