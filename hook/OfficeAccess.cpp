#include "hook/OfficeAccess.h"

#include <ole2.h>

#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "hook/HookProcess.h"
#include "hook/outlook/OutlookPlugin.h"
#include "hook/outlook/core/MailCheckRules.h"
#include "common/win/WideText.h"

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

Automation GetRunningOfficeApplication(const wchar_t* progId) {
    Automation result;
    CLSID clsid = {};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) {
        LogMessage(LogError, LogHook, L"CLSIDFromProgID(%s) failed with error %#x", progId, hr);
        return result;
    }
    ComPtr<IUnknown> running;
    hr = GetActiveObject(clsid, nullptr, running.Out());
    if (FAILED(hr) || !running) {
        LogMessage(LogError, LogHook, L"GetActiveObject(%s) failed with error %#x", progId, hr);
        return result;
    }
    return Automation::FromUnknown(running.Get());
}

Automation GetWordApplication(bool outlookMode) {
    if (!outlookMode) {
        Automation word = GetRunningOfficeApplication(L"Word.Application");
        return QueryAutomation(word.Get(), IID_WordApplication);
    }
    Automation outlook = GetRunningOfficeApplication(L"Outlook.Application");
    if (!outlook) return Automation();
    Automation inspector;
    if (FAILED(outlook.GetObject(L"ActiveInspector", inspector))) {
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
