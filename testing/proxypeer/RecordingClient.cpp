#include "testing/proxypeer/RecordingClient.h"

#include <string>

#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"

namespace pltest {

namespace {

using namespace pl::wire;
using pl::ToU16;
using pl::ToWide;

const wchar_t kNotifyClass[] = L"PLTestRecordingClientNotify";
const wchar_t kForgerClass[] = L"PLTestRecordingClientForger";


bool IsOutcomeMessage(UINT message) {
    switch (message) {
    case engine::WM_PL_OPEN_SAMPLE_TEXT:
    case engine::WM_PL_APPLY_CHANGES:
    case engine::WM_PL_EDITOR_CLOSED:
    case engine::WM_PL_EDITOR_LOADED:
    case engine::WM_PL_IS_NEXT_DOC_TEXT:
    case engine::WM_PL_CHECK_NEXT_DOC_TEXT:
    case proxy::WM_PL_PROXY_SHUTDOWN:
        return true;
    default:
        return false;
    }
}

// The notify window of this thread's recorder, and the message last sent to it (0 once it was taken).
thread_local HWND t_notifyWindow = nullptr;
thread_local UINT t_sentToNotify = 0;

}  // namespace

LRESULT CALLBACK RecordingClient::SentMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent && sent->hwnd == t_notifyWindow) t_sentToNotify = sent->message;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

RecordingClient::RecordingClient(bool useSingleton, EventSink sink) : sink_(std::move(sink)), proxy_(useSingleton) {
    pl::WindowBase::RegisterWindowClass(kNotifyClass);
    pl::WindowBase::RegisterWindowClass(kForgerClass);
    notify_.Create(kNotifyClass, L"", WS_POPUP);
    forger_.Create(kForgerClass, L"", WS_POPUP);
    t_notifyWindow = notify_.Handle();
    sentHook_ = SetWindowsHookExW(WH_CALLWNDPROC, &RecordingClient::SentMessageHook, nullptr, GetCurrentThreadId());
}

RecordingClient::~RecordingClient() {
    if (sentHook_) UnhookWindowsHookEx(sentHook_);
    t_notifyWindow = nullptr;
    proxy_.SetListener(nullptr);
    notify_.Destroy();
    forger_.Destroy();
}

void RecordingClient::Emit(ClientEventType type, int64_t a, int64_t b, int64_t c, const std::u16string& text) {
    ClientEvent event;
    event.type = type;
    event.a = a;
    event.b = b;
    event.c = c;
    event.text = text;
    if (sink_ && !muted_) sink_(event);
}

HRESULT RecordingClient::Execute(const ClientCommand& command) {
    std::wstring text;
    UINT updated = 0;
    HRESULT hr = E_NOTIMPL;
    switch (command.kind) {
    case ClientCommandKind::CheckText:
        words_ = command.words;
        proxy_.SetListener(this);
        return proxy_.CheckText(pl::HandleFromWire(command.window), notify_.Handle(), ToWide(command.text));
    case ClientCommandKind::SendCheckText:
        words_ = command.words;
        return proxy_.SendCheckText(ToWide(command.text));
    case ClientCommandKind::CloseEditor:
        proxy_.CloseEditor();
        return S_OK;
    case ClientCommandKind::GetEditorText:
        hr = proxy_.GetEditorText(text);
        break;
    case ClientCommandKind::GetWordText:
        hr = proxy_.GetWordText(command.a, text);
        break;
    case ClientCommandKind::GetInterWordsText:
        hr = proxy_.GetInterWordsText(command.a, command.b, updated, text);
        break;
    case ClientCommandKind::CacheWordsPos:
        return proxy_.CacheWordsPos();
    case ClientCommandKind::CacheEditorText:
        return proxy_.CacheEditorText();
    case ClientCommandKind::OpenDictionary:
        return proxy_.OpenDictionaryWindow(ToWide(command.text), ToWide(command.text2), pl::HandleFromWire(command.window));
    case ClientCommandKind::ClearListener:
        proxy_.SetListener(nullptr);
        return S_OK;
    case ClientCommandKind::DestroyClientWindow:
        proxy_.DestroyWindow();
        return S_OK;
    case ClientCommandKind::ForgedCheckText:
        return ForgedCheckText(command);
    case ClientCommandKind::RoundTrips:
        return RoundTrips(command.a, command.b != 0);
    case ClientCommandKind::Quit:
        PostQuitMessage(0);
        return S_OK;
    }
    Emit(ClientEventType::Result, hr, updated, 0, ToU16(text));
    return hr;
}

HRESULT RecordingClient::ForgedCheckText(const ClientCommand& command) {
    const HWND server = FindWindowW(peer::kServerProxyClass, nullptr);
    const pl::PacketWriter packet = pl::BuildCheckTextPacket(command.text, command.words);
    const pl::CopyDataReply reply =
        pl::SendCopyData(server, forger_.Handle(), proxy::PLCD_PROXY_CHECK_TEXT, packet, 5000);
    if (!reply.delivered) return E_FAIL;
    return reply.result == 1 ? S_OK : E_ACCESSDENIED;
}

HRESULT RecordingClient::RoundTrips(uint32_t count, bool wholeChecks) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::u16string samples;
    HRESULT hr = S_OK;
    words_ = {{0, 0, u"Hi"}, {3, 0, u"you"}};
    proxy_.SetListener(this);
    muted_ = true;
    for (uint32_t i = 0; i < count && SUCCEEDED(hr); ++i) {
        std::wstring text;
        QueryPerformanceCounter(&start);
        if (wholeChecks) {
            hr = proxy_.CheckText(nullptr, notify_.Handle(), L"Hi you");
            proxy_.CloseEditor();
        } else {
            hr = proxy_.GetEditorText(text);
        }
        QueryPerformanceCounter(&end);
        const long long micros = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
        if (!samples.empty()) samples += u' ';
        samples += ToU16(std::to_wstring(micros));
    }
    muted_ = false;
    Emit(ClientEventType::Samples, count, 0, 0, samples);
    return hr;
}

// ---------------------------------------------------------------------------------------------------
// The listener

int RecordingClient::EnumerateWords(pl::EnumerateWordsCallback callback, void* user) {
    int handed = 0;
    int result = 1;
    for (const pl::ProxyWordEntry& word : words_) {
        ++handed;
        if (!callback(ToWide(word.text).c_str(), word.startPosition, user)) {
            result = 0;
            break;
        }
    }
    Emit(ClientEventType::EnumerateWords, handed);
    return result;
}

void RecordingClient::SetText(const wchar_t* text) { Emit(ClientEventType::SetText, 0, 0, 0, ToU16(text)); }

void RecordingClient::AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) {
    Emit(ClientEventType::AssignIdToWord, wordId, startPosition, 0, ToU16(wordText));
}

void RecordingClient::AssignIdToWordsDone() { Emit(ClientEventType::AssignIdToWordsDone); }

void RecordingClient::HighlightPhrase(const wchar_t* phraseText, int phraseId, int, int startPosition) {
    Emit(ClientEventType::HighlightPhrase, phraseId, startPosition, 0, ToU16(phraseText));
}

void RecordingClient::HighlightPhrasesDone() { Emit(ClientEventType::HighlightPhrasesDone); }

// ---------------------------------------------------------------------------------------------------
// The notify window

bool RecordingClient::NotifyRecorder::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                         LRESULT& result) {
    if (!IsOutcomeMessage(message)) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    const bool sent = t_sentToNotify == message;
    t_sentToNotify = 0;
    owner_.Emit(sent ? ClientEventType::NotifySent : ClientEventType::NotifyPosted, message,
                static_cast<int64_t>(wParam), static_cast<int64_t>(lParam));
    result = 1;
    if (message == engine::WM_PL_IS_NEXT_DOC_TEXT) result = kNextDocTextAnswer;
    if (message == engine::WM_PL_APPLY_CHANGES) {
        // As an application takes the result: the editor's text, read during the message.
        std::wstring text;
        const HRESULT hr = owner_.proxy_.GetEditorText(text);
        owner_.Emit(ClientEventType::AppliedText, hr, 0, 0, ToU16(text));
    }
    return true;
}

}  // namespace pltest
