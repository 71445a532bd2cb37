#include "common/proxy/PLEngineServerProxy.h"

#include <ole2.h>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

const wchar_t kInitHiddenText[] = L"!@#INIT_HIDDEN!@#";
// The client's application gets the activation back before it hears that the editor is gone; a
// client on another thread needs a moment to take it before this process ends.
const DWORD kClientActivationPauseMs = 1500;
const UINT kClientSendTimeoutMs = 5000;

}  // namespace

PLEngineServerProxy::PLEngineServerProxy() = default;

PLEngineServerProxy::~PLEngineServerProxy() {
    GuardCall(L"PLEngineServerProxy::~PLEngineServerProxy", 0, [this] {
        Shutdown();
        return 0;
    });
}

bool PLEngineServerProxy::CreateHiddenWindow() {
    if (Window()) return true;
    if (!WindowBase::RegisterWindowClass(wire::peer::kServerProxyClass)) return false;
    return window_.Create(wire::peer::kServerProxyClass, L"", 0) != nullptr;
}

HRESULT PLEngineServerProxy::CreateEngine() {
    if (engine_) return S_OK;
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_Enrichment, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid());
    if (SUCCEEDED(hr)) hr = OleRun(object.Get());
    ComPtr<IEnrichment> engine;
    if (SUCCEEDED(hr)) hr = object->QueryInterface(IID_IEnrichment, engine.OutVoid());
    if (FAILED(hr)) {
        LogMessage(LogError, LogLogic, L"The editor server could not create its engine (hr=%#x)", hr);
        MessageBoxW(nullptr, L"Failed to create a required object - Please contact support", L"Penlark Error", MB_OK);
        return hr;
    }
    engine->SetEngineEventsListener(HandleToWire(static_cast<IPLEngineEventsListener*>(this)));
    engine_ = engine;
    return S_OK;
}

HRESULT PLEngineServerProxy::PreloadHiddenEditor(HWND notifyWindow) {
    if (!engine_) return E_POINTER;
    Bstr text(kInitHiddenText);
    return engine_->CheckText(0, HandleToWire(notifyWindow), text.Get(), 1);
}

HWND PLEngineServerProxy::BringEditorToFront() {
    if (!engine_) return nullptr;
    INT64 editor = 0;
    if (FAILED(engine_->GetEditorWindow(&editor)) || !editor) return nullptr;
    const HWND window = HandleFromWire(editor);
    ActivateWindow(window, false);
    return window;
}

void PLEngineServerProxy::Shutdown() {
    engine_.Reset();
    if (const HWND window = Window()) {
        PumpMessages(window);
        window_.Destroy();
    }
    if (clientWnd_) {
        LogMessage(LogInfo, LogLogic, L"Shutting down client %#x",
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(clientWnd_)));
        if (clientParentWnd_) ActivateWindow(clientParentWnd_, false);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(clientWnd_, wire::proxy::WM_PL_PROXY_SHUTDOWN, 0, 0, SMTO_ABORTIFHUNG, kClientSendTimeoutMs,
                            &ignored);
        if (clientParentWnd_ && GetWindowThreadProcessId(clientParentWnd_, nullptr) != GetCurrentThreadId()) {
            Sleep(kClientActivationPauseMs);
        }
    }
    EndClient();
}

void PLEngineServerProxy::EndClient() {
    clientWnd_ = nullptr;
    clientParentWnd_ = nullptr;
    receivedWords_.clear();
    assignedWords_.clear();
}

bool PLEngineServerProxy::OnRequest(UINT, WPARAM, LPARAM, LRESULT&) {
    // The clients' protocol (connect, close, the texts, the words, the dictionary) is not served yet:
    // every message goes to the default procedure, and no client is ever recorded as connected.
    return false;
}

bool PLEngineServerProxy::ServerWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                             LRESULT& result) {
    if (owner_.OnRequest(message, wParam, lParam, result)) return true;
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------
// The engine's callbacks

int PLEngineServerProxy::EnumerateWords(EnumerateWordsCallback callback, void* user) {
    if (!callback) return 1;
    for (const ProxyWordEntry& word : receivedWords_) {
        if (!callback(word.text.c_str(), word.startPosition, user)) return 0;
    }
    receivedWords_.clear();
    return 1;
}

void PLEngineServerProxy::SetText(const wchar_t*) {
    // A text goes to the connected client as PLCD_PROXY_SET_TEXT; without a client it goes nowhere.
}

void PLEngineServerProxy::AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) {
    ProxyWordEntry entry;
    entry.startPosition = startPosition;
    entry.wordId = wordId;
    entry.text = wordText ? wordText : L"";
    assignedWords_.push_back(entry);
}

void PLEngineServerProxy::AssignIdToWordsDone() {
    // The collected ids go to the connected client (PLCD_PROXY_ASSIGNED_WORDS, or 1284 when there are
    // none); without a client they stay collected.
}

void PLEngineServerProxy::HighlightPhrase(const wchar_t*, int, int, int) {}

void PLEngineServerProxy::HighlightPhrasesDone() {}

}  // namespace pl
