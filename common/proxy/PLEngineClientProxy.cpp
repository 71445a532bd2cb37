#include "common/proxy/PLEngineClientProxy.h"

#include "common/core/CopyDataPacket.h"
#include "common/framework/Guard.h"
#include "common/proxy/ProxyAnswers.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

using namespace wire;

unsigned Hex(HWND window) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)); }


// A check's answer: 1 taken, E_ABORT refused; anything else (0 from a server without an engine, a
// value nobody sends) is a failure, never a success.
HRESULT CheckResult(LRESULT answer) {
    if (answer == kProxyAccepted) return S_OK;
    if (IsProxyAnswer(answer, E_ABORT)) return E_ABORT;
    return E_FAIL;
}

}  // namespace

PLEngineClientProxy::PLEngineClientProxy() : PLEngineClientProxy(IsSingletonEditorEnabled()) {}

PLEngineClientProxy::PLEngineClientProxy(bool useSingleton) : useSingleton_(useSingleton) {}

PLEngineClientProxy::~PLEngineClientProxy() {
    GuardCall(L"PLEngineClientProxy::~PLEngineClientProxy", 0, [this] {
        embeddedServer_.Shutdown();
        DestroyWindow();
        editorText_.clear();
        interWordsText_.clear();
        wordText_.clear();
        return 0;
    });
}

void PLEngineClientProxy::DestroyWindow() {
    if (const HWND window = Window()) {
        PumpMessages(window);
        window_.Destroy();
    }
    pendingWords_.clear();
    listener_ = nullptr;
}

HWND PLEngineClientProxy::FindServer() {
    if (useSingleton_) {
        serverWnd_ = FindWindowW(peer::kServerProxyClass, nullptr);
    } else {
        serverWnd_ = embeddedServer_.CreateHiddenWindow() ? embeddedServer_.Window() : nullptr;
    }
    return serverWnd_;
}

bool PLEngineClientProxy::CreateClientWindow() {
    if (Window()) return true;
    if (!WindowBase::RegisterWindowClass(peer::kClientProxyClass)) return false;
    return window_.Create(peer::kClientProxyClass, L"", 0) != nullptr;
}

bool PLEngineClientProxy::SendToServer(HWND server, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    DWORD_PTR result = 0;
    answer = 0;
    if (!SendMessageTimeoutW(server, message, wParam, lParam, SMTO_ABORTIFHUNG, kServerSendTimeoutMs, &result)) {
        LogMessage(LogWarning, LogLogic, L"Client proxy: the editor server %#x did not answer message %u", Hex(server),
                   message);
        return false;
    }
    answer = static_cast<LRESULT>(result);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The requests

HRESULT PLEngineClientProxy::CheckText(HWND parent, HWND notify, const std::wstring& text) {
    const HWND server = FindServer();
    if (!server) return E_FAIL;
    parentWnd_ = parent;
    notifyWnd_ = notify;
    if (!CreateClientWindow()) return E_FAIL;
    LRESULT answer = 0;
    if (!SendToServer(server, proxy::WM_PL_PROXY_CONNECT, reinterpret_cast<WPARAM>(Window()),
                      reinterpret_cast<LPARAM>(parent), answer)) {
        return E_FAIL;
    }
    const HRESULT connected = CheckResult(answer);
    if (connected != S_OK) return connected;
    editorOpen_ = true;
    const HRESULT hr = SendCheck(server, text);
    // A refused first check leaves this client without an editor, as the server sees it too.
    if (hr != S_OK) editorOpen_ = false;
    return hr;
}

HRESULT PLEngineClientProxy::SendCheckText(const std::wstring& text) {
    const HWND server = FindServer();
    if (!server || !editorOpen_ || !Window()) return E_FAIL;
    return SendCheck(server, text);
}

HRESULT PLEngineClientProxy::SendCheck(HWND server, const std::wstring& text) {
    LRESULT answer = 0;
    if (text.empty()) {
        if (!SendToServer(server, proxy::WM_PL_PROXY_CHECK_EMPTY_TEXT, 0, 0, answer)) return E_FAIL;
        return CheckResult(answer);
    }
    pendingWords_.clear();
    if (listener_) listener_->EnumerateWords(&PLEngineClientProxy::AddWordEntry, this);
    const PacketWriter packet = BuildCheckTextPacket(ToU16(text), pendingWords_);
    pendingWords_.clear();
    const CopyDataReply reply = SendCopyData(server, Window(), proxy::PLCD_PROXY_CHECK_TEXT, packet, kServerSendTimeoutMs);
    if (!reply.delivered) return E_FAIL;
    return CheckResult(reply.result);
}

int PLEngineClientProxy::AddWordEntry(const wchar_t* wordText, int startPosition, void* user) {
    auto* self = static_cast<PLEngineClientProxy*>(user);
    if (!self) return 0;
    ProxyWordEntry entry;
    entry.startPosition = startPosition;
    entry.wordId = 0;
    if (wordText) entry.text = ToU16(wordText);
    self->pendingWords_.push_back(entry);
    return 1;
}

void PLEngineClientProxy::CloseEditor() {
    editorOpen_ = false;
    const HWND server = FindServer();
    if (!server || !CreateClientWindow()) return;
    LRESULT answer = 0;
    SendToServer(server, proxy::WM_PL_PROXY_CLOSE_EDITOR, reinterpret_cast<WPARAM>(Window()), 0, answer);
}

HRESULT PLEngineClientProxy::GetEditorText(std::wstring& text) {
    const HWND server = FindServer();
    if (!server || !CreateClientWindow()) return E_FAIL;
    editorTextArrived_ = false;
    editorText_.clear();
    LRESULT answer = 0;
    if (!SendToServer(server, proxy::WM_PL_PROXY_GET_EDITOR_TEXT, 0, 0, answer)) return E_FAIL;
    if (!editorTextArrived_) return E_POINTER;
    text.swap(editorText_);
    editorText_.clear();
    editorTextArrived_ = false;
    return S_OK;
}

HRESULT PLEngineClientProxy::OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation,
                                                  HWND parent) {
    const HWND server = FindServer();
    if (!server || !CreateClientWindow()) return E_FAIL;
    OpenDictionaryRequest request;
    request.word = ToU16(word);
    request.translation = ToU16(translation);
    request.parentWindow = HandleToWire(parent);
    const CopyDataReply reply = SendCopyData(server, Window(), proxy::PLCD_PROXY_OPEN_DICTIONARY,
                                             BuildOpenDictionaryPacket(request), kServerSendTimeoutMs);
    return reply.delivered && reply.result == kProxyAccepted ? S_OK : E_FAIL;
}

HRESULT PLEngineClientProxy::GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT& updatedBeforeWordId,
                                               std::wstring& text) {
    const HWND server = FindServer();
    if (!server || !CreateClientWindow()) return E_FAIL;
    updatedBeforeWordId_ = 0;
    interWordsTextArrived_ = false;
    interWordsText_.clear();
    LRESULT answer = 0;
    if (!SendToServer(server, proxy::WM_PL_PROXY_GET_INTER_WORDS_TEXT, afterWordId, beforeWordId, answer)) {
        return E_FAIL;
    }
    if (!interWordsTextArrived_) return E_POINTER;
    updatedBeforeWordId = updatedBeforeWordId_;
    updatedBeforeWordId_ = 0;
    text.swap(interWordsText_);
    interWordsText_.clear();
    interWordsTextArrived_ = false;
    return S_OK;
}

HRESULT PLEngineClientProxy::GetWordText(UINT wordId, std::wstring& text) {
    const HWND server = FindServer();
    if (!server || !CreateClientWindow()) return E_FAIL;
    wordTextArrived_ = false;
    wordText_.clear();
    LRESULT answer = 0;
    if (!SendToServer(server, proxy::WM_PL_PROXY_GET_WORD_TEXT, wordId, 0, answer)) return E_FAIL;
    if (!wordTextArrived_) return E_POINTER;
    text.swap(wordText_);
    wordText_.clear();
    wordTextArrived_ = false;
    return S_OK;
}

HRESULT PLEngineClientProxy::CacheWordsPos() {
    const HWND server = FindServer();
    LRESULT answer = 0;
    if (!server || !SendToServer(server, proxy::WM_PL_PROXY_CACHE_WORDS_POS, 0, 0, answer)) return E_FAIL;
    return answer == kProxyAccepted ? S_OK : E_FAIL;
}

HRESULT PLEngineClientProxy::CacheEditorText() {
    const HWND server = FindServer();
    LRESULT answer = 0;
    if (!server || !SendToServer(server, proxy::WM_PL_PROXY_CACHE_EDITOR_TEXT, 0, 0, answer)) return E_FAIL;
    return answer == kProxyAccepted ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------------------------------
// What the server sends

bool PLEngineClientProxy::ClientWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                             LRESULT& result) {
    if (owner_.OnMessage(message, wParam, lParam, result)) return true;
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

bool PLEngineClientProxy::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COPYDATA:
        result = OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return true;
    case proxy::WM_PL_PROXY_BEFORE_WORD_ID:
        updatedBeforeWordId_ = static_cast<UINT>(wParam);
        result = kProxyAccepted;
        return true;
    case proxy::WM_PL_PROXY_ASSIGN_IDS_DONE:
        LogMessage(LogDebug, LogLogic, L"Client proxy: OnAssignIdToWordsDone");
        if (listener_) listener_->AssignIdToWordsDone();
        result = kProxyAccepted;
        return true;
    case engine::WM_PL_OPEN_SAMPLE_TEXT:
    case engine::WM_PL_APPLY_CHANGES:
    case engine::WM_PL_EDITOR_LOADED:
    case engine::WM_PL_IS_NEXT_DOC_TEXT:
    case engine::WM_PL_CHECK_NEXT_DOC_TEXT:
        // The notify window is the owner's, in this process.
        result = notifyWnd_ ? SendMessageW(notifyWnd_, message, wParam, lParam) : 0;
        return true;
    case engine::WM_PL_EDITOR_CLOSED:
    case proxy::WM_PL_PROXY_SHUTDOWN:
        result = notifyWnd_ && PostMessageW(notifyWnd_, message, wParam, lParam) ? 1 : 0;
        return true;
    default:
        return false;
    }
}

LRESULT PLEngineClientProxy::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    if (!data) return 0;
    if (!sender || sender != serverWnd_) {
        LogMessage(LogWarning, LogLogic, L"Client proxy: a packet from window %#x, which is not the editor server, is refused",
                   Hex(sender));
        return 0;
    }
    const CopyDataPacket packet = ReceivedPacket(data);
    const uint8_t* bytes = packet.ReceivedBytes().data();
    const size_t size = packet.ReceivedSize();
    std::u16string text;
    switch (packet.Kind()) {
    case proxy::PLCD_PROXY_ASSIGNED_WORDS: {
        std::vector<ProxyWordEntry> words;
        if (!listener_ || !ReadAssignedWordsPacket(bytes, size, words)) return 0;
        // The owner may let go of its listener from inside a call.
        for (const ProxyWordEntry& word : words) {
            if (listener_) listener_->AssignIdToWord(ToWide(word.text).c_str(), word.wordId, word.startPosition);
        }
        if (listener_) listener_->AssignIdToWordsDone();
        return kProxyAccepted;
    }
    case proxy::PLCD_PROXY_SET_TEXT:
        if (!listener_ || !ReadStringPacket(bytes, size, text)) return 0;
        listener_->SetText(ToWide(text).c_str());
        return kProxyAccepted;
    case proxy::PLCD_PROXY_EDITOR_TEXT:
        if (!ReadStringPacket(bytes, size, text)) return 0;
        editorText_ = ToWide(text);
        editorTextArrived_ = true;
        return kProxyAccepted;
    case proxy::PLCD_PROXY_WORD_TEXT:
        if (!ReadStringPacket(bytes, size, text)) return 0;
        wordText_ = ToWide(text);
        wordTextArrived_ = true;
        return kProxyAccepted;
    case proxy::PLCD_PROXY_INTER_WORDS_TEXT:
        if (!ReadStringPacket(bytes, size, text)) return 0;
        interWordsText_ = ToWide(text);
        interWordsTextArrived_ = true;
        return kProxyAccepted;
    default:
        return 0;
    }
}

}  // namespace pl
