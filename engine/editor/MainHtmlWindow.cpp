#include "engine/editor/MainHtmlWindow.h"

#include <mshtml.h>

#include <algorithm>
#include <ctime>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/framework/TypeLibDispatch.h"
#include "common/html/JScriptFromCppInvoker.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireHandle.h"
#include "engine/EngineHost.h"
#include "engine/EngineMessages.h"
#include "engine/PointerMessages.h"
#include "engine/editor/MainWndScriptExternal.h"
#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/EnrichmentList.h"
#include "engine/pagemodel/PlainText.h"

namespace pl {

namespace {

const wchar_t kEditorCaption[] = L"Penlark Kestrow";
const DWORD kEditorStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;
const DWORD kEditorExStyle = WS_EX_TOOLWINDOW;
const UINT kTransparencyTimerMs = 10000;

// A text area stand-in for a page without one: walks over it find nothing.
class EmptyElement : public PageNode {
public:
    bool IsText() const override { return false; }
    std::u16string Text() const override { return std::u16string(); }
    std::u16string TagName() const override { return u"div"; }
    bool GetAttribute(const std::u16string&, std::u16string*) const override { return false; }
    std::u16string InnerText() const override { return std::u16string(); }
    size_t ChildCount() const override { return 0; }
    PageNodePtr ChildAt(size_t) const override { return nullptr; }
};

PageNodePtr EmptyTextArea() { return std::make_shared<EmptyElement>(); }

bool IsWindows7OrLater() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&version)) return true;
#pragma GCC diagnostic pop
    return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion != 0);
}

BYTE HiddenAlpha() {
    DWORD debugEditor = 0;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DebugEditor", debugEditor);
    return debugEditor ? 127 : 0;
}

HRESULT CopyText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

std::wstring WordElementIdOrEmpty(ULONG wordId) {
    return wordId ? ToWide(MakeWordElementId(wordId)) : std::wstring();
}

}  // namespace

MainHtmlWindow::MainHtmlWindow() : model_(this) {
    SetName(L"MainHtml");
    SetPersistenceKey(L"MainDlg");
    SetMinimumSize(810, 630);
    const RECT defaultRect = {50, 100, 860, 730};
    SetDefaultRect(defaultRect);
}

MainHtmlWindow::~MainHtmlWindow() { DestroyEditorWindow(); }

// --- IDispatch ----------------------------------------------------------------------------------------

STDMETHODIMP MainHtmlWindow::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    if (!typeInfo_) {
        const HRESULT hr = LoadModuleTypeInfo(IID_IMainHtmlWindow, typeInfo_.Out());
        if (FAILED(hr)) return hr;
    }
    return typeInfo_.CopyTo(info);
}

STDMETHODIMP MainHtmlWindow::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ComPtr<ITypeInfo> info;
    const HRESULT hr = GetTypeInfo(0, lcid, info.Out());
    return FAILED(hr) ? hr : DispGetIDsOfNames(info.Get(), names, count, ids);
}

STDMETHODIMP MainHtmlWindow::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                    VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ComPtr<ITypeInfo> info;
    const HRESULT hr = GetTypeInfo(0, lcid, info.Out());
    if (FAILED(hr)) return hr;
    return DispInvoke(static_cast<IMainHtmlWindow*>(this), info.Get(), id, flags, params, result, exception,
                      argumentError);
}

// --- The window -----------------------------------------------------------------------------------------

STDMETHODIMP MainHtmlWindow::ShowMainWindow(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) {
    return GuardCom(L"MainHtmlWindow::ShowMainWindow", [&]() -> HRESULT {
        const std::wstring folder = pageFolder_.empty() ? FindHtmlFolder(GetCurrentModule()) : pageFolder_;
        const std::wstring page = folder.empty() ? std::wstring()
                                                 : LoadHtmlFile(folder + L"gui\\index.html", folder + L"gui\\");
        if (page.empty()) {
            CurrentEngineHost().ShowMessageBox(nullptr,
                                               L"Penlark cannot start due to missing notifier files.\n\nPlease restart "
                                               L"your computer. If the problem persists, please reinstall Penlark.",
                                               L"ERROR", MB_OK);
            return E_UNEXPECTED;
        }
        DestroyEditorWindow();
        notify_ = HandleFromWire(hNotifyWnd);
        const HWND parent = HandleFromWire(hParentWnd);
        if (!pageFolder_.empty()) SetHtmlFolder(pageFolder_);
        LoadWindowRect(rect_);
        const int width = rect_.right - rect_.left;
        const int height = rect_.bottom - rect_.top;
        const RECT offScreen = {-width, 0, 0, height};
        const HWND window = CreateHtmlWindow(parent, &offScreen, L"", kEditorStyle, kEditorExStyle);
        if (!window) {
            LogMessage(LogError, LogGui, L"[%s] Failed to create the editor window (error %d)", Name().c_str(),
                       GetLastError());
            return E_FAIL;
        }
        if (hCreatedWnd) *hCreatedWnd = HandleToWire(window);
        TrimSystemMenu();
        SetWindowTextW(window, kEditorCaption);
        CreateBrowserControl();
        InstallSecurityManager();
        MainWndScriptExternal* external = nullptr;
        if (SUCCEEDED(CreateComInstance<MainWndScriptExternal>(IID_IMainWndScriptExternal,
                                                                reinterpret_cast<void**>(&external)))) {
            external_ = ComPtr<MainWndScriptExternal>::Adopt(external);
            external_->Attach(notify_, window, this);
            SetExternalDispatch(external_.Get());
        } else {
            LogMessage(LogError, LogGui, L"[%s] The page's window.external could not be made", Name().c_str());
        }
        AdviseBrowserEvents(true);
        creationTime_ = time(nullptr);
        return SetHtml(page);
    });
}

STDMETHODIMP MainHtmlWindow::CreateHidden(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) {
    hidden_ = true;
    return ShowMainWindow(hParentWnd, hNotifyWnd, hCreatedWnd);
}

STDMETHODIMP MainHtmlWindow::SetOwnerWindow(INT64 owner) {
    if (Handle()) SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(HandleFromWire(owner)));
    return S_OK;
}

HRESULT MainHtmlWindow::OnPageLoaded(IDispatch* browserObject, VARIANT*) {
    if (!IsFrameEvent(browserObject)) {
        RegisterKeyboardHook();
        ShowEditorWindow(!hidden_);
    } else if (!hidden_ && Handle()) {
        GetWindowRect(Handle(), &rect_);
    }
    const long seconds = static_cast<long>(time(nullptr) - creationTime_);
    CurrentEngineHost().AddStatistic(FormatWideString(64, L"HtmlLatency:%d sec", static_cast<int>(seconds)));
    return S_OK;
}

void MainHtmlWindow::ShowEditorWindow(bool show) {
    hidden_ = !show;
    const HWND window = Handle();
    if (!window) return;
    if (!IsWindows7OrLater()) {
        ShowWindow(window, SW_HIDE);
        const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
        SetWindowLongW(window, GWL_EXSTYLE, show ? (exStyle & ~WS_EX_TOOLWINDOW) : (exStyle | WS_EX_TOOLWINDOW));
    }
    currentAlpha_ = show ? shownAlpha_ : HiddenAlpha();
    if (show) {
        KillTimer(window, kEditorTransparencyTimer);
        OnFocusPage();
    } else {
        SetTimer(window, kEditorTransparencyTimer, kTransparencyTimerMs, nullptr);
    }
    ApplyTransparency(currentAlpha_);
    // A hidden editor stays a shown window at its place, only transparent; hiding never takes the
    // activation from the user's window.
    ShowWindowAt(rect_, show);
    if (!show) CallJScript(L"ResetEditor");
}

void MainHtmlWindow::ApplyTransparency(BYTE alpha) { SetWindowOpacity(alpha, hasColourKey_ ? &colourKey_ : nullptr); }

void MainHtmlWindow::SetColourKey(COLORREF key) {
    colourKey_ = key;
    hasColourKey_ = true;
}

void MainHtmlWindow::ApplyColourKey(COLORREF key) {
    if (const HWND window = Handle()) {
        if (CurrentEngineHost().IsSingletonEditorEnabled()) {
            SetLayeredWindowAttributes(window, key, currentAlpha_, LWA_ALPHA | LWA_COLORKEY);
        } else {
            SetLayeredWindowAttributes(window, key, 0, LWA_COLORKEY);
        }
    }
    SetColourKey(key);
}

int32_t MainHtmlWindow::ElementNumber(const char16_t* prefix, const std::u16string& id) {
    return StringIdToNumberHelper(prefix, id, false, this);
}

HRESULT MainHtmlWindow::CopyOptions(OptionList list, SAFEARRAY** options) {
    if (!options) return E_POINTER;
    *options = nullptr;
    SafeArray& stored = list == kGrammarOptions ? grammar_ : list == kSpellingOptions ? spelling_ : thesaurus_;
    if (stored.IsNull()) stored = SafeArray::CreateVector(VT_VARIANT, 0);
    if (stored.IsNull()) return E_OUTOFMEMORY;
    return stored.CopyTo(options);
}

void MainHtmlWindow::OnTimer() {
    if (Handle()) SetWindowOpacity(HiddenAlpha(), nullptr);
}

void MainHtmlWindow::OnSetTransparency(WPARAM percent) {
    // More than 100 percent is fully opaque, not a wrapped-around byte.
    const unsigned opacity = std::min<unsigned>(LOBYTE(percent), 100);
    shownAlpha_ = static_cast<BYTE>(opacity * 255 / 100);
    if (!hidden_) {
        currentAlpha_ = shownAlpha_;
        ApplyTransparency(currentAlpha_);
    }
}

void MainHtmlWindow::OnFocusPage() {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) return;
    ComPtr<IHTMLDocument4> document4;
    if (SUCCEEDED(document->QueryInterface(__uuidof(IHTMLDocument4), reinterpret_cast<void**>(document4.Out())))) {
        document4->focus();
    }
}

void MainHtmlWindow::PostToNotify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (notify_ && !PostMessageW(notify_, message, wParam, lParam)) {
        LogMessage(LogWarning, LogGui, L"[%s] Failed to post %u to the engine window (error %d)", Name().c_str(),
                   message, GetLastError());
    }
}

void MainHtmlWindow::OnClose() {
    if (outcome_ == 1) {
        resultString_.Reset();
        GetPlAreaTextHelper(resultString_.Out());
    }
    if (Handle()) PersistWindowPosition::OnClose();
    PostToNotify(WM_PL_EDITOR_CLOSED, static_cast<WPARAM>(outcome_), 0);
    if (!Handle()) return;
    if (!closing_ && CurrentEngineHost().IsSingletonEditorEnabled()) {
        LoadWindowRect(rect_);
        ShowEditorWindow(false);
    } else {
        DestroyEditorWindow();
    }
}

void MainHtmlWindow::DestroyEditorWindow() {
    if (external_) {
        SetExternalDispatch(nullptr);
        external_->Detach();  // the page may still hold it; it must reach this window no more
        external_ = nullptr;
    }
    if (Handle()) KillTimer(Handle(), kEditorTransparencyTimer);
    access_.reset();
    accessDocument_ = nullptr;
    DestroyBrowser();
    pageReady_ = false;
}

LRESULT MainHtmlWindow::OnCloseWindow(WPARAM throughPage) {
    if (closing_) return 1;
    closing_ = true;
    if (throughPage) {
        CallJScript(L"closePlWindow");
    } else {
        outcome_ = 2;
        OnClose();
    }
    return 1;
}

void MainHtmlWindow::OnSysCommand(WPARAM command, LPARAM, LRESULT& result, bool& handled) {
    handled = command == SC_CLOSE && CallJScript(L"closePlWindow");
    if (handled) result = 0;
}

bool MainHtmlWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_CLOSE:
        OnClose();
        result = 0;
        return true;
    case WM_TIMER:
        OnTimer();
        result = 0;
        return true;
    case WM_PL_CLOSE_WINDOW:
        result = OnCloseWindow(wParam);
        return true;
    case WM_SYSCOMMAND: {
        bool handled = false;
        OnSysCommand(wParam, lParam, result, handled);
        if (handled) return true;
        break;
    }
    case WM_PL_FOCUS_PAGE:
        OnFocusPage();
        result = 1;
        return true;
    case WM_PL_SET_TRANSPARENCY:
        OnSetTransparency(wParam);
        result = 1;
        return true;
    case WM_PL_EDITOR_SET_SIZE:
        SetWindowPos(window, nullptr, 0, 0, static_cast<int>(wParam), static_cast<int>(lParam),
                     SWP_NOZORDER | SWP_NOMOVE);
        result = 1;
        return true;
    default:
        break;
    }
    return HtmlWindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void MainHtmlWindow::Close() { PostMessageW(Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void MainHtmlWindow::SelectAll() { ExecExternalCommand(L"SelectAll"); }

bool MainHtmlWindow::CanPaste(const std::wstring& text) {
    if (text.empty()) return false;
    if (text.size() <= static_cast<size_t>(kEditorPasteLimit)) return true;
    CurrentEngineHost().ShowMessageBox(
        nullptr,
        FormatWideString(256, L"You are attempting to paste a large ammount of text, exceeding the limitation of %d "
                              L"characters", kEditorPasteLimit),
        L"Penlark", MB_ICONINFORMATION);
    return false;
}

bool MainHtmlWindow::OnKeyDown(UINT virtualKey, bool keyUp) {
    // The thread's keyboard hook sees the keys of every window of the thread, and the tool windows share
    // it: a key is the editor's only while the focus is in the editor's window. A hidden editor (kept
    // transparent for the next check) has none.
    if (hidden_ || !WindowHasFocus()) return false;
    if (HtmlWindowBase::OnKeyDown(virtualKey, keyUp)) return true;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (!keyUp && DocumentHasFocus()) {
        if (ctrl && virtualKey == 'D') {
            OpenDictionaryFromPage();
            return true;
        }
        if (ctrl && virtualKey == 'T') {
            OpenTemplatesFromPage();
            return true;
        }
        if (ctrl && virtualKey == 'R') {
            CallJScript(L"RecheckContent");
            return true;
        }
        if (virtualKey == VK_RETURN && multiLine_ == 0) {
            SaveAndCloseFromPage();
            return true;
        }
        if (virtualKey >= VK_F1 && virtualKey <= VK_F12 && virtualKey == ReadShortcutKeyCode()) {
            // The check hotkey never reaches the page.
            if (hotkeyRecheck_) CallJScript(L"RecheckContent");
            return true;
        }
    }
    Variant answer;
    if (keyUp) {
        CallJScriptWithIntBool(L"OnExternalKeyUp", static_cast<int>(virtualKey), ctrl);
        return false;
    }
    CallJScriptWithIntBool(L"OnExternalKeyDown", static_cast<int>(virtualKey), ctrl, answer.Out());
    return IsScriptFalse(answer.Get());
}

// --- What the page's script object calls ----------------------------------------------------------------

void MainHtmlWindow::SaveFromPage() {
    outcome_ = 1;
    saved_ = true;
    if (notify_) SendMessageW(notify_, WM_PL_APPLY_CHANGES, 0, 0);
}

void MainHtmlWindow::SaveAndCloseFromPage() {
    SaveFromPage();
    if (Handle()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void MainHtmlWindow::CloseFromPage() {
    if (!saved_) outcome_ = 2;
    if (Handle()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void MainHtmlWindow::OpenDictionaryFromPage() {
    if (notify_) SendMessageW(notify_, WM_PL_OPEN_DICTIONARY, 0, 0);
}

void MainHtmlWindow::OpenTemplatesFromPage() {
    if (notify_) SendMessageW(notify_, WM_PL_OPEN_TEMPLATES, 0, 0);
}

void MainHtmlWindow::OnLoadDone() {
    pageReady_ = true;
    PostToNotify(WM_PL_EDITOR_LOADED, 0, 0);
    if (!pendingPageCall_.empty()) {
        const std::wstring call = pendingPageCall_;
        pendingPageCall_.clear();
        CallJScript(call.c_str());
    }
    if (!feedbackHtml_.empty()) FlushServerFeedback();
}

void MainHtmlWindow::CallPageOrQueue(const wchar_t* function) {
    if (pageReady_) {
        CallJScript(function);
    } else {
        pendingPageCall_ = function;  // one call waits: the last one asked for
    }
}

STDMETHODIMP MainHtmlWindow::AlertConnectionError() {
    CallPageOrQueue(L"Show_ConnectionErrorWarning");
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::ShowWaitingAnimation() {
    CallPageOrQueue(L"Show_WaitingScreen");
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::HideWaitingAnimation(VARIANT_BOOL, INT) {
    CallPageOrQueue(L"Hide_WaitingScreen");
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::ShowServerFeedback(INT width, INT height, BSTR html) {
    feedbackWidth_ = FormatWideString(16, L"%d", width);
    feedbackHeight_ = FormatWideString(16, L"%d", height);
    feedbackHtml_ = html ? std::wstring(html, SysStringLen(html)) : std::wstring();
    // The server's html goes only to the page's feedback frame, which shows it apart from the page and
    // its window.external; before the page is ready it waits for the load.
    if (pageReady_) FlushServerFeedback();
    return S_OK;
}

void MainHtmlWindow::FlushServerFeedback() {
    Variant width(feedbackWidth_), height(feedbackHeight_), html(feedbackHtml_);
    const bool ran = CallJScriptWithArgs(L"ShowServerFeedbackNew", {width.Get(), height.Get(), html.Get()});
    LogMessage(LogDebug, LogScript, L"'%s' with width=%s, height=%s and html of size %d %s!", L"ShowServerFeedbackNew",
               feedbackWidth_.c_str(), feedbackHeight_.c_str(), static_cast<int>(feedbackHtml_.size()),
               ran ? L"succeeded" : L"falied");
    if (ran) {
        feedbackWidth_.clear();
        feedbackHeight_.clear();
        feedbackHtml_.clear();
    }
}

void MainHtmlWindow::AddPlainPhraseClick() {
    if (model_.AddPlainPhraseClick()) CallJScriptWithBool(L"EnableUndoButton", true);
}

// --- Texts, words and phrases ---------------------------------------------------------------------------

EditorPageAccess* MainHtmlWindow::PageAccess() {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) {
        access_.reset();
        accessDocument_ = nullptr;
        return nullptr;
    }
    if (!access_ || accessDocument_ != document.Get()) {
        access_ = CreateEditorPageAccess(document.Get());
        accessDocument_ = document.Get();
    }
    return access_.get();
}

STDMETHODIMP MainHtmlWindow::InitializeText(BSTR plainText) {
    if (hidden_) ShowEditorWindow(true);
    // Every text starts rejected and unsaved, also in an editor kept from an earlier, saved text.
    outcome_ = 2;
    saved_ = false;
    const std::u16string text = model_.InitializeText(ToU16(BstrText(plainText)));
    CallJScriptWithString(L"OnInitText", ToWide(text));
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::InitTranslator(BSTR word, BSTR translation) {
    ShowEditorWindow(true);
    // The page puts both texts in as text, never as markup.
    CallJScriptWithArgs(L"OnInitTranslator", {Variant(word ? word : L"").Get(), Variant(translation ? translation : L"").Get()});
    return S_OK;
}

void MainHtmlWindow::CallPageWithMark(const wchar_t* function, const PageMarkCall& mark, bool withColour) {
    Variant text(ToWide(mark.text)), id(ToWide(mark.elementId)), colour(static_cast<LONG>(mark.colour)),
        start(static_cast<LONG>(mark.startPosition)), range;
    if (access_) access_->MakeTextRange(mark.range, range.Out());
    std::vector<VARIANT> args = {text.Get(), id.Get()};
    if (withColour) args.push_back(colour.Get());
    args.push_back(start.Get());
    args.push_back(range.Get());
    CallJScriptWithArgs(function, args);
}

STDMETHODIMP MainHtmlWindow::AssignIdToWord(BSTR word, INT wordId, INT startPosition) {
    if (wordId <= 0 || startPosition < 0) {
        LogMessage(LogError, LogScript, L"[%s] AssignIdToWord refused word id %d at %d", Name().c_str(), wordId,
                   startPosition);
        return E_INVALIDARG;
    }
    EditorPageAccess* access = PageAccess();
    PageNodePtr area = access ? access->TextArea() : nullptr;
    const PageMarkCall mark = model_.AssignIdToWord(area ? area : EmptyTextArea(), ToU16(BstrText(word)), wordId,
                                                    startPosition);
    CallPageWithMark(L"OnAssignIdToWord", mark, false);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::AssignIdToWordsDone() {
    CallJScript(L"OnAssignIdToWordsDone");
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::CheckTextDone(INT errNumber, INT numOfPhrases) {
    model_.CheckTextDone();
    Variant error(static_cast<LONG>(errNumber)), phrases(static_cast<LONG>(numOfPhrases));
    CallJScriptWithArgs(L"OnCheckTextDone", {error.Get(), phrases.Get()});
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::HighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) {
    EditorPageAccess* access = PageAccess();
    PageNodePtr area = access ? access->TextArea() : nullptr;
    const PageMarkCall mark = model_.HighlightPhrase(area ? area : EmptyTextArea(), ToU16(BstrText(phraseText)),
                                                     phraseId, phraseColor, startPosition);
    CallPageWithMark(L"OnHighlightPhrase", mark, true);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::HighlightPhrasesDone() {
    model_.HighlightPhrasesDone();
    CallJScript(L"OnHighlightPhrasesDone");
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::UpdateHighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) {
    EditorPageAccess* access = PageAccess();
    PageNodePtr area = access ? access->TextArea() : nullptr;
    PageMarkCall mark = model_.UpdateHighlightPhrase(area ? area : EmptyTextArea(), ToU16(BstrText(phraseText)),
                                                     phraseId, phraseColor, startPosition);
    // The page reads this text as markup, as it does for HighlightPhrase: the phrase's text must reach it
    // encoded here too.
    mark.text = HtmlEncode(mark.text);
    CallPageWithMark(L"OnHighlightPhrase", mark, true);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::NotifyUndoRedoPhrase(INT phraseId, LONG isUndo, INT phraseColor, LONG updateSummary) {
    Variant id(ToWide(MakePhraseElementId(phraseId))), undo(isUndo != 0), colour(static_cast<LONG>(phraseColor)),
        summary(updateSummary != 0);
    CallJScriptWithArgs(L"OnUndoRedoPhrase", {id.Get(), undo.Get(), colour.Get(), summary.Get()});
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetResultString(BSTR* result) {
    return CopyText(resultString_.ToString(), result);
}

STDMETHODIMP MainHtmlWindow::SetContextMenuData(BSTR originalWord, SAFEARRAY* grammar, SAFEARRAY* spelling,
                                                SAFEARRAY* thesaurus, SAFEARRAY* enrichment) {
    originalWord_ = originalWord ? Bstr(originalWord, SysStringLen(originalWord)) : Bstr();
    SafeArray* targets[] = {&grammar_, &spelling_, &thesaurus_, &enrichment_};
    SAFEARRAY* sources[] = {grammar, spelling, thesaurus, enrichment};
    for (int i = 0; i < 4; ++i) {
        targets[i]->Reset();
        if (sources[i]) {
            const HRESULT hr = SafeArrayCopy(sources[i], targets[i]->Out());
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

HRESULT MainHtmlWindow::CallPageForText(const wchar_t* function, const std::vector<VARIANT>& args, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    Variant answer;
    bool failed = false;
    CallJScriptWithArgs(function, args, answer.Out(), &failed);
    if (failed) return E_UNEXPECTED;
    if (answer.Type() == VT_BSTR) {
        BSTR value = V_BSTR(&answer.Get());
        *text = SysAllocStringLen(value, SysStringLen(value));
    }
    return S_OK;
}

HRESULT MainHtmlWindow::CallPageReportingFailure(const wchar_t* function, const std::vector<VARIANT>& args) {
    bool failed = false;
    CallJScriptWithArgs(function, args, nullptr, &failed);
    return failed ? E_UNEXPECTED : S_OK;
}

STDMETHODIMP MainHtmlWindow::GetPlAreaTextHelper(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    Variant answer;
    CallJScript(L"GetPlainText", answer.Out());
    if (answer.Type() == VT_BSTR) {
        BSTR value = V_BSTR(&answer.Get());
        *text = SysAllocStringLen(value, SysStringLen(value));
    }
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetWordText(ULONG wordId, BSTR* text) {
    Variant id(ToWide(MakeWordElementId(wordId)));
    return CallPageForText(L"GetWordText", {id.Get()}, text);
}

STDMETHODIMP MainHtmlWindow::SetWordText(ULONG wordId, BSTR text) {
    Variant id(ToWide(MakeWordElementId(wordId))), value(text ? text : L"");
    return CallPageReportingFailure(L"SetWordText", {id.Get(), value.Get()});
}

STDMETHODIMP MainHtmlWindow::GetInterWordsText(ULONG afterWordId, ULONG beforeWordId, BSTR* text) {
    Variant after(WordElementIdOrEmpty(afterWordId)), before(WordElementIdOrEmpty(beforeWordId));
    return CallPageForText(L"GetInterWordsText", {after.Get(), before.Get()}, text);
}

STDMETHODIMP MainHtmlWindow::SetInterWordsText(ULONG afterWordId, ULONG beforeWordId, BSTR text) {
    Variant after(WordElementIdOrEmpty(afterWordId)), before(WordElementIdOrEmpty(beforeWordId)),
        value(text ? text : L"");
    return CallPageReportingFailure(L"SetInterWordsText", {after.Get(), before.Get(), value.Get()});
}

void MainHtmlWindow::CachePositions() {
    Bstr text;
    GetPlAreaTextHelper(text.Out());
    EditorPageAccess* access = PageAccess();
    PageNodePtr area = access ? access->TextArea() : nullptr;
    std::u16string pageText = ToU16(text.ToString());
    model_.CachePositions(area ? area : EmptyTextArea(), text.IsNull() ? nullptr : &pageText);
}

STDMETHODIMP MainHtmlWindow::CacheWordsPos() {
    CachePositions();
    // Copied first: the engine window handles each report before SendMessage returns.
    const std::vector<EditorWordEntry> words = model_.Words();
    for (const EditorWordEntry& entry : words) {
        const std::wstring wordText = ToWide(entry.text);
        WordDataRecord record = {wordText.c_str(), entry.startPosition};
        if (notify_) {
            SendPointerMessage(notify_, WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&record),
                         static_cast<LPARAM>(entry.wordId));
        }
    }
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetWordPos(ULONG wordId, INT* position) {
    if (!position) return E_POINTER;
    *position = model_.GetWordPos(wordId);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetPhraseText(ULONG phraseId, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    const PhraseLookup lookup = model_.FindPhrase(phraseId, false);
    if (lookup.found) return CopyText(ToWide(lookup.text), text);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::CachePhrasesPos() {
    CachePositions();
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetPhrasePos(ULONG phraseId, LONG allowMissing, INT* position) {
    if (!position) return E_POINTER;
    *position = model_.FindPhrase(phraseId, allowMissing != 0).position;
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::GetPhraseMarginText(ULONG, LONG, BSTR* text) {
    if (text) *text = nullptr;
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::SetPhraseMarginText(ULONG phraseId, LONG isLeading, BSTR text) {
    model_.SetPhraseMarginText(phraseId, isLeading != 0, ToU16(BstrText(text)));
    Variant id(ToWide(MakePhraseElementId(phraseId))), leading(static_cast<LONG>(isLeading)), value(text ? text : L"");
    return CallPageReportingFailure(L"SetPhraseMarginText", {id.Get(), leading.Get(), value.Get()});
}

STDMETHODIMP MainHtmlWindow::EnableUndoButton(LONG isEnabled) {
    CallJScriptWithBool(L"EnableUndoButton", isEnabled != 0);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::EnableRedoButton(LONG isEnabled) {
    CallJScriptWithBool(L"EnableRedoButton", isEnabled != 0);
    return S_OK;
}

STDMETHODIMP MainHtmlWindow::put_MultiLineTextEditor(LONG isMultiLine) {
    multiLine_ = isMultiLine;
    return S_OK;
}

// --- Enrichment words -----------------------------------------------------------------------------------

STDMETHODIMP MainHtmlWindow::GetEnrichWordByIndex(INT phraseId, INT index, BSTR* word) {
    if (!word) return E_POINTER;
    EditorPageAccess* access = PageAccess();
    const std::u16string text = access ? pl::GetEnrichWordByIndex(access->Document(), phraseId, index) : std::u16string();
    return CopyText(ToWide(text), word);
}

std::wstring MainHtmlWindow::GetElementText(IDispatch* element) {
    EditorPageAccess* access = PageAccess();
    PageNodePtr node = access && element ? access->NodeOfElement(element) : nullptr;
    return node ? ToWide(pl::GetElementText(node)) : std::wstring();
}

void MainHtmlWindow::AddEnrichmentWord(const std::wstring& phraseElementId, const std::wstring& word) {
    if (EditorPageAccess* access = PageAccess()) pl::AddEnrichmentWord(access->Document(), ToU16(phraseElementId), ToU16(word));
}

void MainHtmlWindow::DeleteEnrichmentWord(const std::wstring& enrichWordId) {
    if (EditorPageAccess* access = PageAccess()) pl::DeleteEnrichmentWord(access->Document(), ToU16(enrichWordId));
}

HRESULT MainHtmlWindow::GetEnrichmentOptions(SAFEARRAY** options) {
    if (!options) return E_POINTER;
    *options = nullptr;
    if (enrichment_.IsNull()) enrichment_ = SafeArray::CreateVector(VT_VARIANT, 0);
    if (enrichment_.IsNull()) return E_OUTOFMEMORY;
    std::vector<std::wstring> offered;
    EditorPageAccess* access = PageAccess();
    if (enrichment_.Count() == 0 || !access || FAILED(enrichment_.ToStrings(offered))) return enrichment_.CopyTo(options);
    std::vector<std::u16string> offered16;
    for (const std::wstring& text : offered) offered16.push_back(ToU16(text));
    const std::vector<std::u16string> added = CollectEnrichmentWords(access->Document(), ToU16(linkPhraseId_));
    if (added.empty()) return enrichment_.CopyTo(options);
    const std::vector<size_t> kept = FilterEnrichmentOptions(offered16, added);
    SafeArray result = SafeArray::CreateVector(VT_VARIANT, static_cast<ULONG>(kept.size()));
    if (result.IsNull()) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < kept.size(); ++i) {
        Variant element;
        HRESULT hr = enrichment_.GetVariant(static_cast<ULONG>(kept[i]), element);
        if (SUCCEEDED(hr)) hr = result.PutVariant(i, element.Get());
        if (FAILED(hr)) return hr;
    }
    *options = result.Detach();
    return S_OK;
}

// --- Reports of the page model --------------------------------------------------------------------------

void MainHtmlWindow::Log(int severity, const std::u16string& text) {
    LogMessage(static_cast<LogSeverity>(severity), LogScript, L"[%s] %s", Name().c_str(), ToWide(text).c_str());
}

void MainHtmlWindow::ShowScriptError(const std::u16string& text, const std::u16string& caption) {
    CurrentEngineHost().ShowJScriptErrorBox(ToWide(text), ToWide(caption));
}

// --- The engine's editor creator ------------------------------------------------------------------------

HRESULT CreateMainHtmlWindowEditor(EngineEditor** editor) {
    if (!editor) return E_POINTER;
    *editor = nullptr;
    return CreateComInstance<MainHtmlWindow>(IID_IMainHtmlWindow, reinterpret_cast<void**>(editor));
}

void UseMainHtmlWindowEditors() { SetEditorCreator(&CreateMainHtmlWindowEditor); }

}  // namespace pl
