#include "common/html/HtmlWindowBase.h"

#include <mshtml.h>
#include <ocidl.h>

#include "common/clipboard/ClipboardBackup.h"
#include "common/clipboard/ClipboardText.h"
#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/hooks/ThreadHookRegistry.h"
#include "common/html/AmbientDispatch.h"
#include "common/html/JScriptFromCppInvoker.h"
#include "common/html/core/HtmlText.h"
#include "common/html/core/HtmlWindowRules.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"

namespace pl {
namespace {

const wchar_t kBlankPage[] = L"about:blank";

// A text argument of an event, empty when it is not a text.
std::wstring TextOf(const VARIANT* value) {
    if (!value || V_VT(value) != VT_BSTR || !V_BSTR(value)) return std::wstring();
    return BstrText(V_BSTR(value));
}

LONG NumberOf(const VARIANT* value) {
    if (!value) return 0;
    Variant number;
    if (FAILED(VariantChangeType(number.Out(), const_cast<VARIANT*>(value), 0, VT_I4))) return 0;
    return V_I4(&number.Get());
}

// A method of the document by name, for documents that are no MSHTML document.
HRESULT InvokeByName(IDispatch* object, const wchar_t* name, std::vector<VARIANT>& argumentsLastFirst, VARIANT* result) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS params = {};
    params.rgvarg = argumentsLastFirst.empty() ? nullptr : argumentsLastFirst.data();
    params.cArgs = static_cast<UINT>(argumentsLastFirst.size());
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

bool IsTrue(const VARIANT& value) { return V_VT(&value) == VT_BOOL && V_BOOL(&value) != VARIANT_FALSE; }

}  // namespace

HtmlWindowBase::HtmlWindowBase() = default;

HtmlWindowBase::~HtmlWindowBase() {
    RemoveKeyboardHandler();
    ReleaseBrowser();
    DisconnectSink();
}

bool HtmlWindowBase::KeyboardHandler(void* window, UINT virtualKey, bool keyUp) {
    return GuardCall(L"HtmlWindowBase keyboard handler", false,
                     [&]() { return static_cast<HtmlWindowBase*>(window)->OnKeyDown(virtualKey, keyUp); });
}

bool HtmlWindowBase::RegisterKeyboardHook() {
    if (keyboardHandlerId_ == 0) keyboardHandlerId_ = ThreadHookRegistry::AddKeyboardHandler(&KeyboardHandler, this);
    return keyboardHandlerId_ != 0;
}

void HtmlWindowBase::RemoveKeyboardHandler() {
    if (keyboardHandlerId_ == 0) return;
    ThreadHookRegistry::RemoveKeyboardHandler(keyboardHandlerId_);
    keyboardHandlerId_ = 0;
}

void HtmlWindowBase::TrimSystemMenu() {
    const HMENU menu = GetSystemMenu(Handle(), FALSE);
    if (!menu) return;
    const UINT commands[] = {0, SC_SIZE, SC_MOVE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE};
    for (UINT command : commands) RemoveMenu(menu, command, MF_BYCOMMAND);
}

HRESULT HtmlWindowBase::CreateBrowserControl() {
    std::unique_ptr<HostedBrowser> browser = CreateHostedBrowser();
    if (!browser) {
        LogMessage(LogError, LogGui, L"[%s] No browser control to host!", name_.c_str());
        return E_FAIL;
    }
    ComPtr<IDispatch> ambient;
    if (SUCCEEDED(CreateComInstance<CAmbientDispatch>(IID_IDispatch, ambient.OutVoid()))) {
        browser->SetAmbientDispatch(ambient.Get());
    }
    const HRESULT hr = browser->CreateControl(Handle());
    if (FAILED(hr)) {
        LogMessage(LogError, LogGui, L"[%s] Failed to create the browser control (error = %#x)!", name_.c_str(), hr);
        browser->Close();
        return hr;
    }
    ReleaseBrowser();
    browser_ = std::move(browser);
    trust_ = std::make_shared<SharedPageTrust>(HtmlFolder());
    RECT client = {};
    GetClientRect(Handle(), &client);
    browser_->Resize(client);
    AdviseBrowserEvents(true);
    return S_OK;
}

std::wstring HtmlWindowBase::HtmlFolder() {
    if (!htmlFolder_) htmlFolder_ = FindHtmlFolder(GetCurrentModule());
    return *htmlFolder_;
}

HRESULT HtmlWindowBase::InstallSecurityManager() {
    if (!browser_) return E_POINTER;
    ComPtr<IUnknown> security;
    const HRESULT hr = CreateComInstance<CBypassBrowserSecurity>(IID_IInternetSecurityManager, security.OutVoid(), trust_);
    if (FAILED(hr)) return hr;
    return browser_->SetSite(security.Get());
}

HRESULT HtmlWindowBase::SetExternalDispatch(IDispatch* external) {
    if (!browser_) return E_POINTER;
    return browser_->SetExternalDispatch(external);
}

void HtmlWindowBase::AdviseBrowserEvents(bool connect) {
    if (!browser_ || connect == eventsConnected_) return;
    if (connect) {
        if (!sink_) sink_ = ComPtr<BrowserEventSink>(new BrowserEventSink(this));
        const HRESULT hr = browser_->Advise(sink_.Get());
        if (FAILED(hr)) {
            LogMessage(LogError, LogGui, L"[%s] Failed to connect the browser events (error = %#x)!", name_.c_str(), hr);
            return;
        }
        eventsConnected_ = true;
    } else {
        browser_->Unadvise();
        eventsConnected_ = false;
    }
}

void HtmlWindowBase::ReleaseBrowser() {
    if (browser_) {
        AdviseBrowserEvents(false);
        browser_->Close();
        browser_.reset();
    }
    eventsConnected_ = false;
    topBrowser_.Reset();
}

void HtmlWindowBase::DisconnectSink() {
    if (!sink_) return;
    sink_->Disconnect();  // a control that still holds the sink reaches nothing any more
    sink_.Reset();
}

void HtmlWindowBase::DestroyBrowser() {
    RemoveKeyboardHandler();
    ReleaseBrowser();
    DisconnectSink();
    Destroy();
}

HRESULT HtmlWindowBase::Navigate(const wchar_t* url) {
    if (!browser_) return E_POINTER;
    trust_->NoteOwnNavigation(url);
    return browser_->Navigate(url);
}

HRESULT HtmlWindowBase::SetHtml(const std::wstring& html) {
    if (!browser_) return E_POINTER;
    if (GetDocument()) return LoadDocumentHtml(html);
    pendingHtml_ = html;
    return Navigate(kBlankPage);
}

HRESULT HtmlWindowBase::LoadDocumentHtml(const std::wstring& html) {
    ComPtr<IDispatch> document = GetDocument();
    ComPtr<IPersistStreamInit> persist;
    if (!document || FAILED(document.As(persist))) return E_UNEXPECTED;

    const SIZE_T bytes = html.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes ? bytes : sizeof(wchar_t));
    if (!memory) return E_UNEXPECTED;
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return E_UNEXPECTED;
    }
    if (bytes) memcpy(target, html.data(), bytes);
    GlobalUnlock(memory);
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Out()))) {
        GlobalFree(memory);
        return E_UNEXPECTED;
    }
    ULARGE_INTEGER size;
    size.QuadPart = bytes;
    stream->SetSize(size);
    if (trust_) trust_->NoteOwnHtmlWritten();
    HRESULT hr = persist->InitNew();
    if (SUCCEEDED(hr)) hr = persist->Load(stream.Get());
    return hr;
}

ComPtr<IDispatch> HtmlWindowBase::GetDocument() {
    ComPtr<IDispatch> document;
    if (browser_ && FAILED(browser_->GetDocument(document.Out()))) document.Reset();
    return document;
}

bool HtmlWindowBase::ExecCommand(const wchar_t* command) {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) return false;
    Bstr name(command);
    ComPtr<IHTMLDocument2> html;
    if (SUCCEEDED(document.As(html))) {
        VARIANT_BOOL done = VARIANT_FALSE;
        Variant value;
        return SUCCEEDED(html->execCommand(name.Get(), VARIANT_FALSE, value.Get(), &done)) && done != VARIANT_FALSE;
    }
    Variant commandArgument(command);
    Variant showUi(false);
    std::vector<VARIANT> arguments = {showUi.Get(), commandArgument.Get()};
    Variant done;
    return SUCCEEDED(InvokeByName(document.Get(), L"execCommand", arguments, done.Out())) && IsTrue(done.Get());
}

bool HtmlWindowBase::TopDocumentIsOwn() const { return trust_ && trust_->TopDocumentIsOwn(); }

bool HtmlWindowBase::IsFrameEvent(IDispatch* browserObject) const {
    return topBrowser_ && !IsSameObject(topBrowser_.Get(), browserObject);
}

bool HtmlWindowBase::DocumentHasFocus() {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) return false;
    ComPtr<IHTMLDocument4> html;
    if (SUCCEEDED(document.As(html))) {
        VARIANT_BOOL focus = VARIANT_FALSE;
        return SUCCEEDED(html->hasFocus(&focus)) && focus != VARIANT_FALSE;
    }
    std::vector<VARIANT> none;
    Variant focus;
    return SUCCEEDED(InvokeByName(document.Get(), L"hasFocus", none, focus.Out())) && IsTrue(focus.Get());
}

bool HtmlWindowBase::WindowHasFocus() const {
    const HWND window = Handle();
    const HWND focus = GetFocus();
    return window && focus && (focus == window || IsChild(window, focus));
}

JScriptFromCppInvoker HtmlWindowBase::DocumentInvoker() {
    JScriptFromCppInvoker invoker;
    invoker.SetDocument(GetDocument().Get());
    return invoker;
}

bool HtmlWindowBase::CallJScriptWithArgs(const wchar_t* name, const std::vector<VARIANT>& args, VARIANT* result,
                                         bool* failed) {
    return DocumentInvoker().CallWithArgs(name, args, failed, result);
}

bool HtmlWindowBase::CallJScript(const wchar_t* name, VARIANT* result, bool* failed) {
    return DocumentInvoker().Call(name, failed, result);
}

bool HtmlWindowBase::CallJScriptWithBool(const wchar_t* name, bool value, VARIANT* result, bool* failed) {
    return DocumentInvoker().CallWithBool(name, value, failed, result);
}

bool HtmlWindowBase::CallJScriptWithString(const wchar_t* name, const std::wstring& text, VARIANT* result,
                                           bool* failed) {
    return DocumentInvoker().CallWithString(name, text, failed, result);
}

bool HtmlWindowBase::CallJScriptWithIntBool(const wchar_t* name, int number, bool value, VARIANT* result,
                                            bool* failed) {
    return DocumentInvoker().CallWithIntBool(name, number, value, failed, result);
}

bool HtmlWindowBase::ExecExternalCommand(const std::wstring& command) {
    const std::wstring function = L"OnExternal" + command;
    Variant answer;
    CallJScriptWithBool(function.c_str(), true, answer.Out());
    if (IsScriptFalse(answer.Get())) return true;
    const bool done = ExecCommand(command.c_str());
    CallJScriptWithBool(function.c_str(), false);
    return done;
}

bool HtmlWindowBase::Cut() { return ExecExternalCommand(L"Cut"); }

bool HtmlWindowBase::Copy() { return ExecExternalCommand(L"Copy"); }

void HtmlWindowBase::Paste() {
    ClipboardBackup userContent;
    // Without a copy of the user's clipboard the page's plain text cannot take its place, and the
    // browser would paste whatever rich content is there: no paste at all.
    if (!userContent.Save()) {
        LogMessage(LogWarning, LogGui, L"[%s] Paste skipped: the clipboard could not be saved", name_.c_str());
        return;
    }
    std::wstring text;
    ReadClipboardText(text);
    if (CanPaste(text)) {
        // The page receives plain text only, whatever the clipboard held.
        SetClipboardText(userContent, text);
        Variant encoded(HtmlEncode(text));
        Variant before(true);
        Variant answer;
        CallJScriptWithArgs(L"OnExternalPaste", {before.Get(), encoded.Get()}, answer.Out());
        if (!IsScriptFalse(answer.Get())) {
            ExecCommand(L"Paste");
            Variant after(false);
            CallJScriptWithArgs(L"OnExternalPaste", {after.Get(), encoded.Get()});
        }
    }
    userContent.Restore();
}

bool HtmlWindowBase::OnKeyDown(UINT virtualKey, bool keyUp) {
    if (keyUp) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const EditKeyDecision decision = DecideEditKey(virtualKey, keyUp, ctrl, DocumentHasFocus());
    switch (decision.action) {
    case EditKeyAction::SelectAll: SelectAll(); break;
    case EditKeyAction::Copy: Copy(); break;
    case EditKeyAction::Paste: Paste(); break;
    case EditKeyAction::Cut: Cut(); break;
    case EditKeyAction::Delete: ExecExternalCommand(L"Delete"); break;
    case EditKeyAction::None: break;
    }
    return decision.consumed;
}

HRESULT HtmlWindowBase::HandleBeforeNavigate(IDispatch* browserObject, VARIANT* url, VARIANT* flags,
                                             VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                                             VARIANT_BOOL* cancel) {
    // The first object to navigate is the top-level browser; later objects are frames.
    if (!topBrowser_ && browserObject) browserObject->QueryInterface(IID_IUnknown, topBrowser_.OutVoid());
    const bool topLevel = !IsFrameEvent(browserObject);
    const HRESULT hr = OnBeforeNavigate(browserObject, url, flags, targetFrameName, postData, headers, cancel);
    if (topLevel && trust_ && !(cancel && *cancel != VARIANT_FALSE)) trust_->NoteTopLevelNavigation(TextOf(url).c_str());
    return hr;
}

HRESULT HtmlWindowBase::HandleDocumentComplete(IDispatch* browserObject, VARIANT* url) {
    return OnDocumentComplete(browserObject, url);
}

HRESULT HtmlWindowBase::HandleNavigateError(IDispatch* browserObject, VARIANT* url, VARIANT* targetFrameName,
                                            VARIANT* statusCode, VARIANT_BOOL* cancel) {
    return OnNavigateError(browserObject, url, targetFrameName, statusCode, cancel);
}

HRESULT HtmlWindowBase::OnDocumentComplete(IDispatch* browserObject, VARIANT* url) {
    const bool urlIsText = url && V_VT(url) == VT_BSTR;
    const std::wstring text = TextOf(url);
    const DocumentCompleteStep step = DecideDocumentComplete(urlIsText, ToU16(text), !pendingHtml_.empty());
    if (step == DocumentCompleteStep::RejectEmptyUrl) {
        LogMessage(LogWarning, LogGui, L"[%s] OnDocumentComplete is called with empty url (error = %d)!", name_.c_str(),
                   navigationFailed_ ? 1 : 0);
        return E_UNEXPECTED;
    }
    LogMessage(LogDebug, LogGui, L"[%s] DocumentComplete for url '%s'!", name_.c_str(), text.c_str());
    if (step == DocumentCompleteStep::WritePendingHtml) {
        const std::wstring html = pendingHtml_;
        pendingHtml_.clear();
        return LoadDocumentHtml(html);
    }
    return OnPageLoaded(browserObject, url);
}

HRESULT HtmlWindowBase::OnBeforeNavigate(IDispatch* browserObject, VARIANT* url, VARIANT*, VARIANT* targetFrameName,
                                         VARIANT*, VARIANT*, VARIANT_BOOL*) {
    LogMessage(LogDebug, LogGui, L"[%s] BeforeNavigate for url '%s'!. TargetFrameName = '%s'. IsFrame = %d",
               name_.c_str(), TextOf(url).c_str(), TextOf(targetFrameName).c_str(), IsFrameEvent(browserObject) ? 1 : 0);
    return S_OK;
}

HRESULT HtmlWindowBase::OnNavigateError(IDispatch*, VARIANT* url, VARIANT*, VARIANT* statusCode, VARIANT_BOOL* cancel) {
    LogMessage(LogWarning, LogGui, L"[%s] NavigateError %#x for url '%s'!", name_.c_str(), NumberOf(statusCode),
               TextOf(url).c_str());
    if (cancel) *cancel = VARIANT_TRUE;  // no error page for the user
    navigationFailed_ = true;
    return S_OK;
}

bool HtmlWindowBase::SetWindowOpacity(BYTE alpha, const COLORREF* colorKey) {
    const HWND window = Handle();
    if (!window) return false;
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (colorKey) return SetLayeredWindowAttributes(window, *colorKey, alpha, LWA_ALPHA | LWA_COLORKEY) != FALSE;
    return SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA) != FALSE;
}

bool HtmlWindowBase::ShowWindowAt(const RECT& rect, bool activate) {
    const UINT flags = SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
    return SetWindowPos(Handle(), HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        flags) != FALSE;
}

bool HtmlWindowBase::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_SIZE && browser_) {
        RECT client = {};
        GetClientRect(window, &client);
        browser_->Resize(client);
    } else if (message == WM_DESTROY) {
        ReleaseBrowser();
    }
    return PersistWindowPosition::ProcessWindowMessage(window, message, wParam, lParam, result);
}

std::wstring InsertBaseHref(const std::wstring& html, const std::wstring& folder) {
    return ToWide(pl::InsertBaseHref(ToU16(html), ToU16(folder)));
}

std::wstring HtmlEncode(const std::wstring& text) { return ToWide(pl::HtmlEncode(ToU16(text))); }

std::wstring LoadHtmlFile(const std::wstring& path, const std::wstring& baseFolder) {
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        LogMessage(LogError, LogGui, L"Failed to open html file '%s'!", path.c_str());
        return std::wstring();
    }
    LARGE_INTEGER size = {};
    std::string bytes;
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) {
        LogMessage(LogError, LogGui, L"Failed to read html file '%s'!", path.c_str());
    } else {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        if (!bytes.empty() && !ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) {
            LogMessage(LogError, LogGui, L"Failed to read html file '%s'!", path.c_str());
        }
        bytes.resize(read);
        if (size.QuadPart == 0) LogMessage(LogError, LogGui, L"Html file '%s' is of 0 size!", path.c_str());
    }
    file.Reset();

    return InsertBaseHref(NarrowToWide(bytes), baseFolder);
}

}  // namespace pl
