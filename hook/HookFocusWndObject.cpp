#include "hook/HookFocusWndObject.h"

#include <objbase.h>

#include <cstring>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "common/floatbutton/FloatButtonHtmlWindow.h"
#include "common/framework/Guard.h"
#include "common/framework/Sync.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookProcess.h"
#include "hook/HotkeyCapture.h"
#include "hook/KeyboardHook.h"
#include "hook/floatbutton/HookFloatButton.h"

namespace pl {

namespace {

using namespace wire;

const wchar_t kWindowClass[] = L"PLHookFocusWnd";
// Ends the object from its own queue, after the message that decided it has returned.
const UINT kEndMessage = WM_APP + 1;
const UINT_PTR kServerWatchTimer = 1;

// The registry lock guards the map and the thread set; it is re-entered by the thread that ends an
// object while it holds it.
CriticalSection g_registryLock;
std::map<HWND, HookFocusWndObject*> g_objects;
std::set<DWORD> g_comThreads;

// Where the user dragged a field's button: per target and edit area, newest first (under the lock).
struct ButtonOffsetEntry {
    HWND target;
    int64_t offset;
    RECT rect;
};
std::list<ButtonOffsetEntry> g_buttonOffsets;

HookFocusWndObject::QuestionBox& QuestionBoxSeam() {
    static HookFocusWndObject::QuestionBox box;
    return box;
}

int AskQuestion(const std::wstring& text, const std::wstring& caption, UINT type) {
    const HookFocusWndObject::QuestionBox& box = QuestionBoxSeam();
    if (box) return box(text, caption, type);
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}

const UINT kManagerSendTimeoutMs = 2000;

unsigned Hex(const void* value) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(value)); }

}  // namespace

HookFocusWndObject::HookFocusWndObject(HWND target) : target_(target) {}

HookFocusWndObject::~HookFocusWndObject() = default;

HookFocusWndObject* HookFocusWndObject::GetOrCreate(HWND target) {
    ScopedLock lock(g_registryLock);
    const auto found = g_objects.find(target);
    if (found != g_objects.end()) return found->second;
    const DWORD thread = GetCurrentThreadId();
    if (g_comThreads.insert(thread).second) {
        // The document paths need COM on this thread; it stays initialised for the application.
        CoInitialize(nullptr);
    }
    HookFocusWndObject* object = new HookFocusWndObject(target);
    g_objects[target] = object;
    return object;
}

HookFocusWndObject* HookFocusWndObject::Find(HWND target) {
    ScopedLock lock(g_registryLock);
    const auto found = g_objects.find(target);
    return found == g_objects.end() ? nullptr : found->second;
}

void HookFocusWndObject::RemoveHookFocusWndObject(HWND target) {
    HookFocusWndObject* removed = nullptr;
    size_t left = 0;
    {
        ScopedLock lock(g_registryLock);
        const auto found = g_objects.find(target);
        if (found != g_objects.end()) {
            removed = found->second;
            g_objects.erase(found);
        }
        left = g_objects.size();
    }
    delete removed;
    LogMessage(LogDebug, LogLogic, L"RemoveHookFocusWndObject called. s_mapFocusWnd2Object now contains %d elements",
               static_cast<int>(left));
}

size_t HookFocusWndObject::Count() {
    ScopedLock lock(g_registryLock);
    return g_objects.size();
}

bool HookFocusWndObject::CheckText(HWND target, const std::wstring& text) {
    return GetOrCreate(target)->ShowEditor(text);
}

bool HookFocusWndObject::IsEditorOpenFor(HWND target) {
    ScopedLock lock(g_registryLock);
    const auto found = g_objects.find(target);
    return found != g_objects.end() && found->second->busy_;
}

bool HookFocusWndObject::EnsureWindow() {
    if (Handle()) return true;
    // The library stays mapped while a window of ours may get a message.
    PinHookModule();
    if (!RegisterWindowClass(kWindowClass)) return false;
    return Create(kWindowClass, L"", 0) != nullptr;
}

bool HookFocusWndObject::ShowEditor(const std::wstring& text) {
    if (!EnsureWindow()) {
        LogMessage(LogError, LogHook, L"The focus window object of %#x has no window", Hex(target_));
        End();
        return false;
    }
    {
        // What waits in the queue is served first; its keys pass the hook, and a WM_QUIT goes back for
        // the application's own loop.
        HookWorkScope scope;
        DispatchWaitingMessages();
    }
    busy_ = true;
    textHandler_.reset(new TextDocHandler);
    textHandler_->SetCheckText(text);
    textHandler_->SetTargetWindow(target_);
    textHandler_->SetNotifyWindow(Handle());
    textHandler_->SetClipboardKeeper(&HookPasteClipboardKeeper());
    const bool shown = textHandler_->ShowPLWindow();
    if (!shown) {
        LogMessage(LogWarning, LogHook, L"pTextDocHandler->ShowPLWindow returned false (test size = %d)!",
                   static_cast<int>(text.size()));
        OnEditorClosed(2);
        return false;
    }
    EnableWindow(target_, FALSE);
    serverWnd_ = FindWindowW(peer::kServerProxyClass, nullptr);
    SetTimer(Handle(), kServerWatchTimer, kServerWatchMs, nullptr);
    return true;
}

void HookFocusWndObject::OnEditorClosed(int code) {
    EnableWindow(target_, TRUE);
    ActivateWindow(target_, true);
    if (textHandler_) {
        textHandler_->OnEditorClosed(code);
        textHandler_.reset();
    }
    busy_ = false;
    End();
}

void HookFocusWndObject::OnProxyShutdown() {
    HookProcess().fbAllowedHere = false;
    // The handler's close steps would talk to a server that is going away.
    textHandler_.reset();
    busy_ = false;
    EnableWindow(target_, TRUE);
    SetFocus(target_);
    {
        HookWorkScope scope;
        DispatchWaitingMessages();
    }
    // The selection the capture left collapses.
    PressRightArrow();
    End();
}

void HookFocusWndObject::ShowFloatingButtonForFocus() {
    HookProcessState& state = HookProcess();
    const HWND focus = state.focus ? state.focus : GetFocus();
    if (!focus || !state.fbAllowedHere) return;
    GetOrCreate(focus)->ShowFloatingButton();
}

void HookFocusWndObject::ShowFloatingButton() {
    if (button_ || ending_) return;
    button_ = CreateHookFloatButton();
    if (!button_ || !EnsureWindow()) {
        LogMessage(LogError, LogHook, L"No floating button for %#x", Hex(target_));
        ForgetButton();
        if (!busy_) End();
        return;
    }
    buttonWindowCell_ = 0;
    const HRESULT hr = button_->ShowFloatingButton(reinterpret_cast<__int64>(Handle()), &buttonWindowCell_);
    if (FAILED(hr)) {
        // A button that never shows would never report its end: the object would stay for nothing.
        LogMessage(LogWarning, LogHook, L"The floating button of %#x did not show (%#x)", Hex(target_),
                   static_cast<unsigned>(hr));
        ForgetButton();
        if (!busy_) End();
    }
}

void HookFocusWndObject::ForgetButton() {
    // The last reference takes the button's window and hooks with it.
    ComPtr<FloatButtonHtmlWindow> button;
    std::swap(button, button_);
    buttonWindowCell_ = 0;
}

void HookFocusWndObject::CloseFocusFloatingButton() {
    HookProcessState& state = HookProcess();
    const HWND focus = state.focus ? state.focus : GetFocus();
    HookFocusWndObject* object = nullptr;
    {
        ScopedLock lock(g_registryLock);
        object = Find(focus);
        if (!object || !object->button_) return;
    }
    object->ForgetButton();
    if (object->busy_) {
        object->OnEditorClosed(2);
    } else {
        object->End();
    }
}

void HookFocusWndObject::SetQuestionBox(QuestionBox box) { QuestionBoxSeam() = std::move(box); }

void HookFocusWndObject::AskDisableFloatingButton() {
    const std::wstring exe = FileNamePart(ProcessExecutablePath());
    const std::wstring text =
        L"Do you wish to permanently disable the Penlark notifier for this application?\n"
        L"Press \u2018Yes\u2019 to never show the notifier again on any '" + exe + L"' instance,\n"
        L"Choose \u2018No\u2019 to close it for this instance only";
    const int answer = AskQuestion(text, L"Close the Penlark Notifier", MB_ICONQUESTION | MB_YESNOCANCEL);
    if (answer != IDYES && answer != IDNO) return;
    HookProcess().fbAllowedHere = false;
    if (answer != IDYES) return;
    const HWND manager = FindResidentWindow();
    if (!manager) return;
    // The name with its 0 unit: the manager adds it to the list of programs without the button.
    std::vector<wchar_t> name(exe.begin(), exe.end());
    name.push_back(0);
    COPYDATASTRUCT data = {};
    data.dwData = manager::PLCD_DISABLE_FB_APP;
    data.cbData = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    data.lpData = name.data();
    SendMessageTimeoutW(manager, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        kManagerSendTimeoutMs, nullptr);
}

void HookFocusWndObject::CacheButtonOffset(HWND target, int64_t offset, const RECT& rect) {
    ScopedLock lock(g_registryLock);
    for (auto entry = g_buttonOffsets.begin(); entry != g_buttonOffsets.end();) {
        if (!IsWindow(entry->target)) {
            LogMessage(LogWarning, LogHook, L"Caching fb position for window %d(%#x) - Invalid window %d(%#x)",
                       static_cast<int>(Hex(target)), Hex(target), static_cast<int>(Hex(entry->target)),
                       Hex(entry->target));
            entry = g_buttonOffsets.erase(entry);
        } else if (entry->target == target && EqualRect(&entry->rect, &rect)) {
            entry = g_buttonOffsets.erase(entry);
        } else {
            ++entry;
        }
    }
    g_buttonOffsets.push_front({target, offset, rect});
}

bool HookFocusWndObject::LookupButtonOffset(const RECT& rect, int64_t& offset) const {
    ScopedLock lock(g_registryLock);
    for (const ButtonOffsetEntry& entry : g_buttonOffsets) {
        if (entry.target == target_ && EqualRect(&entry.rect, &rect)) {
            offset = entry.offset;
            return true;
        }
    }
    return false;
}

void HookFocusWndObject::End() {
    if (ending_) return;
    ending_ = true;
    busy_ = false;
    ForgetButton();
    {
        ScopedLock lock(g_registryLock);
        const auto found = g_objects.find(target_);
        if (found != g_objects.end() && found->second == this) g_objects.erase(found);
    }
    if (Handle()) {
        KillTimer(Handle(), kServerWatchTimer);
        if (PostMessageW(Handle(), kEndMessage, 0, 0)) return;
        // The queue takes nothing more (the thread is ending): the window goes with the thread.
        LogMessage(LogError, LogHook, L"The focus window object of %#x could not end itself", Hex(target_));
        return;
    }
    delete this;
}

void HookFocusWndObject::OnServerWatch() {
    if (!busy_) return;
    if (serverWnd_ && IsWindow(serverWnd_) && FindResidentWindow()) return;
    LogMessage(LogWarning, LogHook, L"The editor server of %#x went away; the window is given back", Hex(target_));
    OnProxyShutdown();
}

bool HookFocusWndObject::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 1;
    switch (message) {
    case kEndMessage:
        // Destroying the window deletes this object (OnFinalMessage): nothing of it is touched after.
        DestroyWindow(window);
        return true;
    case WM_TIMER:
        if (wParam != kServerWatchTimer) return false;
        OnServerWatch();
        return true;
    case engine::WM_PL_APPLY_CHANGES:
        if (textHandler_) result = textHandler_->ApplyUserChanges();
        return true;
    case engine::WM_PL_EDITOR_CLOSED:
        if (!ending_) OnEditorClosed(static_cast<int>(wParam));
        return true;
    case engine::WM_PL_IS_NEXT_DOC_TEXT:
        // Only a Word document has parts after the first.
        result = FALSE;
        return true;
    case engine::WM_PL_CHECK_NEXT_DOC_TEXT:
        result = 0;
        return true;
    case proxy::WM_PL_PROXY_SHUTDOWN:
        if (!ending_) OnProxyShutdown();
        return true;
    case focuswindow::WM_PL_FB_STORE_OFFSET:
        // Sent by the button of this thread: the rectangle and the two 32-bit displacements live in
        // its frame while the send lasts.
        if (wParam && lParam) {
            int64_t offset = 0;
            std::memcpy(&offset, reinterpret_cast<const void*>(lParam), sizeof(offset));
            CacheButtonOffset(target_, offset, *reinterpret_cast<const RECT*>(wParam));
        }
        return true;
    case focuswindow::WM_PL_FB_QUERY_OFFSET: {
        int64_t offset = 0;
        if (!wParam || !lParam || !LookupButtonOffset(*reinterpret_cast<const RECT*>(lParam), offset)) {
            result = 0;
            return true;
        }
        std::memcpy(reinterpret_cast<void*>(wParam), &offset, sizeof(offset));
        return true;
    }
    case focuswindow::WM_PL_FB_DISABLE_APP:
        AskDisableFloatingButton();
        return true;
    case focuswindow::WM_PL_FB_CLOSED:
        ForgetButton();
        if (!busy_ && !ending_) End();
        return true;
    case focuswindow::WM_PL_FB_CLICKED:
        ForgetButton();
        if (busy_) {
            OnEditorClosed(2);
        } else if (!ending_) {
            End();
        }
        return true;
    default:
        return false;
    }
}

void HookFocusWndObject::OnFinalMessage(HWND) {
    {
        ScopedLock lock(g_registryLock);
        const auto found = g_objects.find(target_);
        if (found != g_objects.end() && found->second == this) g_objects.erase(found);
    }
    LogMessage(LogDebug, LogLogic, L"RemoveHookFocusWndObject called. s_mapFocusWnd2Object now contains %d elements",
               static_cast<int>(Count()));
    delete this;
}

}  // namespace pl
