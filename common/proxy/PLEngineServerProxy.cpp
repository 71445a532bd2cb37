#include "common/proxy/PLEngineServerProxy.h"

#include <ole2.h>

#include "common/core/CopyDataPacket.h"
#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/proxy/ProxyAnswers.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

using namespace wire;

const wchar_t kInitHiddenText[] = L"!@#INIT_HIDDEN!@#";
// The client's application gets the activation back before it hears that the editor is gone; a
// client on another thread needs a moment to take it before this process ends.
const DWORD kClientActivationPauseMs = 1500;

PLEngineServerProxy::EngineCreator g_engineCreator = nullptr;

unsigned Hex(HWND window) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)); }


HRESULT CreateSystemEngine(IEnrichment** engine) {
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_Enrichment, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid());
    if (SUCCEEDED(hr)) hr = OleRun(object.Get());
    if (SUCCEEDED(hr)) hr = object->QueryInterface(IID_IEnrichment, reinterpret_cast<void**>(engine));
    return hr;
}

// The engine's notifications come from its own window, which lives on this thread: the same message
// sent from another thread (or process) is not the engine's.
bool SentFromAnotherThread() { return (InSendMessageEx(nullptr) & ISMEX_SEND) != 0; }

}  // namespace

PLEngineServerProxy::EngineCreator PLEngineServerProxy::SetEngineCreatorForTesting(EngineCreator creator) {
    const EngineCreator previous = g_engineCreator;
    g_engineCreator = creator;
    return previous;
}

PLEngineServerProxy::PLEngineServerProxy() = default;

PLEngineServerProxy::~PLEngineServerProxy() {
    GuardCall(L"PLEngineServerProxy::~PLEngineServerProxy", 0, [this] {
        Shutdown();
        return 0;
    });
}

bool PLEngineServerProxy::CreateHiddenWindow() {
    if (Window()) return true;
    if (!WindowBase::RegisterWindowClass(peer::kServerProxyClass)) return false;
    return window_.Create(peer::kServerProxyClass, L"", 0) != nullptr;
}

HRESULT PLEngineServerProxy::CreateEngine() {
    if (engine_) return S_OK;
    ComPtr<IEnrichment> engine;
    HRESULT hr = g_engineCreator ? g_engineCreator(engine.Out()) : CreateSystemEngine(engine.Out());
    if (SUCCEEDED(hr) && !engine) hr = E_POINTER;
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
    if (!IsWindow(window)) return nullptr;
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
        LogMessage(LogInfo, LogLogic, L"Shutting down client %#x", Hex(clientWnd_));
        if (clientParentWnd_) ActivateWindow(clientParentWnd_, false);
        SendMessageToClient(proxy::WM_PL_PROXY_SHUTDOWN, 0, 0);
        if (clientParentWnd_ && GetWindowThreadProcessId(clientParentWnd_, nullptr) != GetCurrentThreadId()) {
            Sleep(kClientActivationPauseMs);
        }
    }
    EndClient();
}

void PLEngineServerProxy::EndClient() {
    clientWnd_ = nullptr;
    clientParentWnd_ = nullptr;
    clientChecked_ = false;
    receivedWords_.clear();
    assignedWords_.clear();
}

// ---------------------------------------------------------------------------------------------------
// The requests

bool PLEngineServerProxy::ServerWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                             LRESULT& result) {
    if (owner_.OnRequest(message, wParam, lParam, result)) return true;
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

bool PLEngineServerProxy::OnRequest(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case proxy::WM_PL_PROXY_CONNECT:
        result = OnConnect(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
        return true;
    case proxy::WM_PL_PROXY_CLOSE_EDITOR:
        result = OnCloseEditor(reinterpret_cast<HWND>(wParam));
        return true;
    case WM_COPYDATA:
        result = OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return true;
    case proxy::WM_PL_PROXY_CHECK_EMPTY_TEXT:
        result = OnCheckEmptyText();
        return true;
    case proxy::WM_PL_PROXY_GET_EDITOR_TEXT:
        result = OnGetEditorText();
        return true;
    case proxy::WM_PL_PROXY_GET_WORD_TEXT:
        result = OnGetWordText(static_cast<UINT>(wParam));
        return true;
    case proxy::WM_PL_PROXY_GET_INTER_WORDS_TEXT:
        result = OnGetInterWordsText(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        return true;
    case proxy::WM_PL_PROXY_CACHE_WORDS_POS:
        result = engine_ && HasLiveClient() ? (engine_->CacheWordsPos(), kProxyAccepted) : 0;
        return true;
    case proxy::WM_PL_PROXY_CACHE_EDITOR_TEXT:
        result = engine_ && HasLiveClient() ? (engine_->CacheEditorText(), kProxyAccepted) : 0;
        return true;
    case proxy::WM_PL_PROXY_EDITOR_BUSY:
        OnEditorBusy(reinterpret_cast<HWND>(wParam));
        result = kProxyAccepted;
        return true;
    case engine::WM_PL_OPEN_SAMPLE_TEXT:
    case engine::WM_PL_APPLY_CHANGES:
    case engine::WM_PL_EDITOR_LOADED:
    case engine::WM_PL_IS_NEXT_DOC_TEXT:
    case engine::WM_PL_CHECK_NEXT_DOC_TEXT:
        result = OnEngineNotification(message, wParam, lParam);
        return true;
    case engine::WM_PL_EDITOR_CLOSED:
        result = OnEditorClosed(wParam, lParam);
        return true;
    default:
        return false;
    }
}

LRESULT PLEngineServerProxy::OnConnect(HWND client, HWND parent) {
    if (!client || !IsWindow(client)) return 0;
    if (client == clientWnd_) {
        // The editor is this client's already: it comes forward, and the request is refused quietly.
        BringEditorToFront();
        return ProxyAnswer(E_ABORT);
    }
    if (!HasLiveClient()) {
        // A client is taken only with an engine to serve it: without one its check would be answered
        // 0, and it would hold the editor that no other application could then have.
        const HRESULT hr = CreateEngine();
        if (FAILED(hr)) return ProxyAnswer(hr);
        EndClient();
        clientWnd_ = client;
        clientParentWnd_ = parent;
        LogMessage(LogDebug, LogLogic, L"Client connected with notify window %#x, parent %#x", Hex(client),
                   Hex(parent));
        return kProxyAccepted;
    }
    LogMessage(LogWarning, LogLogic, L"Another instance of PL editor is already active");
    const HWND editor = BringEditorToFront();
    // The box opens once the refused request has returned.
    PostMessageW(Window(), proxy::WM_PL_PROXY_EDITOR_BUSY, reinterpret_cast<WPARAM>(editor), 0);
    return ProxyAnswer(E_ABORT);
}

LRESULT PLEngineServerProxy::OnCloseEditor(HWND client) {
    if (!client || client != clientWnd_) return kProxyAccepted;
    EndClient();
    if (!engine_) return 0;
    engine_->CloseEditor();
    return kProxyAccepted;
}

LRESULT PLEngineServerProxy::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    if (!data) return 0;
    const CopyDataPacket packet = ReceivedPacket(data);
    switch (packet.Kind()) {
    case proxy::PLCD_PROXY_CHECK_TEXT:
        if (!IsServedClient(sender)) {
            LogMessage(LogWarning, LogLogic, L"A check from window %#x, which does not hold the editor, is refused",
                       Hex(sender));
            return 0;
        }
        return OnCheckText(packet);
    case proxy::PLCD_PROXY_OPEN_DICTIONARY:
        // No editor is involved, so no client need hold it; but the packet must come from a window.
        if (!sender || !IsWindow(sender)) return 0;
        return OnOpenDictionary(packet);
    default:
        return 0;
    }
}

LRESULT PLEngineServerProxy::OnCheckText(const CopyDataPacket& packet) {
    if (!engine_) return 0;
    std::u16string text;
    std::vector<ProxyWordEntry> words;
    // What the packet says is taken only as far as it lies inside it; a packet without its text is not
    // a check.
    if (!ReadCheckTextPacket(packet.ReceivedBytes().data(), packet.ReceivedSize(), text, words)) return 0;
    receivedWords_ = std::move(words);
    return Check(text);
}

LRESULT PLEngineServerProxy::OnCheckEmptyText() {
    if (!engine_ || !HasLiveClient()) return 0;
    receivedWords_.clear();
    return Check(std::u16string());
}

LRESULT PLEngineServerProxy::Check(const std::u16string& text) {
    const std::wstring wide = ToWide(text);
    LogMessage(LogDebug, LogLogic, L"OnCopyData: Calling  Enrichment->CheckText with notify window %#x, parent %#x, '%s'",
               Hex(clientWnd_), Hex(clientParentWnd_), wide.c_str());
    Bstr value(wide.c_str());
    const HRESULT hr = engine_->CheckText(HandleToWire(clientParentWnd_), HandleToWire(Window()), value.Get(), 1);
    // The engine took the words during its call; none of them may reach a later check.
    receivedWords_.clear();
    if (SUCCEEDED(hr)) {
        clientChecked_ = true;
        return kProxyAccepted;
    }
    LogMessage(hr == E_ABORT ? LogWarning : LogError, LogLogic, L"Enrichment->CheckText failed (hr=%#x)", hr);
    // A client whose first check was refused has no editor: it must not go on holding it.
    if (!clientChecked_) EndClient();
    return hr == E_ABORT ? ProxyAnswer(E_ABORT) : 0;
}

LRESULT PLEngineServerProxy::OnOpenDictionary(const CopyDataPacket& packet) {
    if (!engine_) return 0;
    OpenDictionaryRequest request;
    if (!ReadOpenDictionaryPacket(packet.ReceivedBytes().data(), packet.ReceivedSize(), request)) return 0;
    HWND parent = HandleFromWire(request.parentWindow);
    if (parent && !IsWindow(parent)) parent = nullptr;
    const std::wstring word = ToWide(request.word), translation = ToWide(request.translation);
    LogMessage(LogDebug, LogLogic,
               L"OnCopyData: Calling  Enrichment->OpenDictionaryWindow with word '%s' and translation length %d",
               word.c_str(), static_cast<int>(translation.size()));
    Bstr wordValue(word.c_str()), translationValue(translation.c_str());
    engine_->OpenDictionaryWindow(HandleToWire(parent), wordValue.Get(), translationValue.Get());
    return kProxyAccepted;
}

LRESULT PLEngineServerProxy::OnGetEditorText() {
    if (!engine_ || !HasLiveClient()) return 0;
    Bstr text;
    if (SUCCEEDED(engine_->GetEditorText(text.Out()))) SendTextToClient(proxy::PLCD_PROXY_EDITOR_TEXT, text.ToString());
    return kProxyAccepted;
}

LRESULT PLEngineServerProxy::OnGetWordText(UINT wordId) {
    if (!engine_ || !HasLiveClient()) return 0;
    Bstr text;
    if (SUCCEEDED(engine_->GetWordText(wordId, text.Out()))) SendTextToClient(proxy::PLCD_PROXY_WORD_TEXT, text.ToString());
    return kProxyAccepted;
}

LRESULT PLEngineServerProxy::OnGetInterWordsText(UINT afterWordId, UINT beforeWordId) {
    if (!engine_ || !HasLiveClient()) return 0;
    UINT updatedBefore = 0;
    Bstr text;
    if (SUCCEEDED(engine_->GetInterWordsText(afterWordId, beforeWordId, &updatedBefore, text.Out()))) {
        SendMessageToClient(proxy::WM_PL_PROXY_BEFORE_WORD_ID, updatedBefore, 0);
        SendTextToClient(proxy::PLCD_PROXY_INTER_WORDS_TEXT, text.ToString());
    }
    return kProxyAccepted;
}

// ---------------------------------------------------------------------------------------------------
// The engine's notifications, on to the client

LRESULT PLEngineServerProxy::OnEngineNotification(UINT message, WPARAM wParam, LPARAM lParam) {
    if (SentFromAnotherThread()) return 0;
    return SendMessageToClient(message, wParam, lParam);
}

LRESULT PLEngineServerProxy::OnEditorClosed(WPARAM wParam, LPARAM lParam) {
    if (SentFromAnotherThread()) return 0;
    const HWND client = clientWnd_;
    // The editor is gone: the client is forgotten whether or not it hears of it.
    EndClient();
    if (!client || !IsWindow(client)) return 0;
    return PostMessageW(client, engine::WM_PL_EDITOR_CLOSED, wParam, lParam) ? 1 : 0;
}

void PLEngineServerProxy::OnEditorBusy(HWND editor) {
    MessageBoxW(nullptr, L"Penlark editor is already open. Please close the editor and try again.", L"Penlark",
                MB_TOPMOST | MB_ICONWARNING);
    if (editor && IsWindow(editor)) ActivateWindow(editor, false);
}

bool PLEngineServerProxy::SendPacketToClient(ULONG_PTR kind, const PacketWriter& packet) {
    if (!clientWnd_) return false;
    return SendCopyData(clientWnd_, Window(), kind, packet, kClientSendTimeoutMs).delivered;
}

bool PLEngineServerProxy::SendTextToClient(ULONG_PTR kind, const std::wstring& text) {
    if (!clientWnd_) return false;
    return SendCopyDataString(clientWnd_, Window(), kind, text, kClientSendTimeoutMs).delivered;
}

LRESULT PLEngineServerProxy::SendMessageToClient(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!clientWnd_) return 0;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(clientWnd_, message, wParam, lParam, SMTO_ABORTIFHUNG, kClientSendTimeoutMs, &answer)) {
        LogMessage(LogWarning, LogLogic, L"Client %#x did not take message %u in time", Hex(clientWnd_), message);
        return 0;
    }
    return static_cast<LRESULT>(answer);
}

// ---------------------------------------------------------------------------------------------------
// The engine's callbacks

int PLEngineServerProxy::EnumerateWords(EnumerateWordsCallback callback, void* user) {
    if (!callback) return 1;
    for (const ProxyWordEntry& word : receivedWords_) {
        const std::wstring text = ToWide(word.text);
        if (!callback(text.c_str(), word.startPosition, user)) return 0;
    }
    receivedWords_.clear();
    return 1;
}

void PLEngineServerProxy::SetText(const wchar_t* text) {
    if (HasLiveClient()) SendTextToClient(proxy::PLCD_PROXY_SET_TEXT, text ? text : L"");
}

void PLEngineServerProxy::AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) {
    ProxyWordEntry entry;
    entry.startPosition = startPosition;
    entry.wordId = wordId;
    entry.text = ToU16(wordText);
    assignedWords_.push_back(entry);
}

void PLEngineServerProxy::AssignIdToWordsDone() {
    // Without a client the ids stay collected.
    if (!HasLiveClient()) return;
    if (assignedWords_.empty()) {
        SendMessageToClient(proxy::WM_PL_PROXY_ASSIGN_IDS_DONE, 0, 0);
        return;
    }
    const PacketWriter packet = BuildAssignedWordsPacket(assignedWords_);
    assignedWords_.clear();
    SendPacketToClient(proxy::PLCD_PROXY_ASSIGNED_WORDS, packet);
}

void PLEngineServerProxy::HighlightPhrase(const wchar_t*, int, int, int) {}

void PLEngineServerProxy::HighlightPhrasesDone() {}

}  // namespace pl
