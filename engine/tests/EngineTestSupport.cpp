#include "engine/tests/EngineTestSupport.h"

#include <algorithm>
#include <sstream>

#include "common/framework/ComHolders.h"
#include "common/framework/Module.h"
#include "common/framework/Registrar.h"
#include "common/framework/Sync.h"
#include "engine/EngineMessages.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "engine/EngineSettings.h"
#include "engine/SideRequestSender.h"

using pl::CriticalSection;
using pl::GetModuleFolder;
using pl::LoadProfilesFromRegistry;
using pl::ScopedLock;
using pl::kProfilesKey;
using pl::kUserIdValue;

namespace enginetest {

namespace {

std::string FromBstr(BSTR text) { return Narrow(text ? std::wstring(text, SysStringLen(text)) : std::wstring()); }

std::string Join(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += ",";
        joined += part;
    }
    return joined;
}

std::string Str(long long value) { return std::to_string(value); }

}  // namespace

namespace {

struct CrossThreadSend {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD_PTR result;
};

DWORD WINAPI SendOnThisThread(void* data) {
    CrossThreadSend* send = static_cast<CrossThreadSend*>(data);
    SendMessageTimeoutW(send->window, send->message, send->wParam, send->lParam, SMTO_ABORTIFHUNG, 5000, &send->result);
    return 0;
}

}  // namespace

LRESULT SendFromAnotherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CrossThreadSend send = {window, message, wParam, lParam, 0};
    const HANDLE thread = CreateThread(nullptr, 0, &SendOnThisThread, &send, 0, nullptr);
    PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 10000);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return static_cast<LRESULT>(send.result);
}

// ---------------------------------------------------------------------------------------------------
// FakeEditor

HRESULT FakeEditor::nextShowResult = S_OK;

std::vector<pl::ComPtr<FakeEditor>>& FakeEditor::Made() {
    static std::vector<pl::ComPtr<FakeEditor>> made;
    return made;
}

HRESULT FakeEditor::Create(pl::EngineEditor** editor) {
    FakeEditor* made = new FakeEditor();
    made->AddRef();
    Made().push_back(pl::ComPtr<FakeEditor>(made));
    *editor = made;
    return S_OK;
}

HRESULT FakeEditor::FailToCreate(pl::EngineEditor** editor) {
    *editor = nullptr;
    return E_OUTOFMEMORY;
}

FakeEditor::FakeEditor() {
    window_ = CreateWindowExW(0, L"STATIC", L"fake editor", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

FakeEditor::~FakeEditor() {
    if (window_) DestroyWindow(window_);
}

HRESULT FakeEditor::Record(const std::string& call) {
    calls.push_back(call);
    return S_OK;
}

std::vector<std::string> FakeEditor::CallsNamed(const std::string& prefix) const {
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) named.push_back(call);
    }
    return named;
}

bool FakeEditor::Called(const std::string& call) const {
    for (const std::string& c : calls) {
        if (c == call) return true;
    }
    return false;
}

void FakeEditor::ReportPageLoaded() { SendMessageW(notifyWindow, pl::WM_PL_EDITOR_LOADED, 0, 0); }

STDMETHODIMP FakeEditor::ShowMainWindow(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) {
    notifyWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT32>(hNotifyWnd)));
    ownerWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT32>(hParentWnd)));
    Record("ShowMainWindow(" + Str(hParentWnd) + ")");
    if (hCreatedWnd) *hCreatedWnd = reinterpret_cast<LONG_PTR>(window_);
    return nextShowResult;
}

STDMETHODIMP FakeEditor::CreateHidden(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) {
    hidden = true;
    Record("CreateHidden");
    return ShowMainWindow(hParentWnd, hNotifyWnd, hCreatedWnd);
}

STDMETHODIMP FakeEditor::AssignIdToWord(BSTR word, INT wordId, INT startPosition) {
    return Record("AssignIdToWord(" + Join({FromBstr(word), Str(wordId), Str(startPosition)}) + ")");
}
STDMETHODIMP FakeEditor::AssignIdToWordsDone() { return Record("AssignIdToWordsDone"); }
STDMETHODIMP FakeEditor::CheckTextDone(INT errNumber, INT numOfPhrases) {
    return Record("CheckTextDone(" + Join({Str(errNumber), Str(numOfPhrases)}) + ")");
}
STDMETHODIMP FakeEditor::HighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) {
    return Record("HighlightPhrase(" + Join({FromBstr(phraseText), Str(phraseId), Str(phraseColor), Str(startPosition)}) +
                  ")");
}
STDMETHODIMP FakeEditor::HighlightPhrasesDone() { return Record("HighlightPhrasesDone"); }
STDMETHODIMP FakeEditor::InitializeText(BSTR plainText) {
    hidden = false;
    return Record("InitializeText(" + FromBstr(plainText) + ")");
}
STDMETHODIMP FakeEditor::GetResultString(BSTR* result) {
    *result = nullptr;
    return S_OK;
}
STDMETHODIMP FakeEditor::SetContextMenuData(BSTR originalWord, SAFEARRAY* grammar, SAFEARRAY* spelling,
                                            SAFEARRAY* thesaurus, SAFEARRAY* enrichment) {
    std::string line = "SetContextMenuData(" + FromBstr(originalWord);
    for (SAFEARRAY* list : {grammar, spelling, thesaurus, enrichment}) {
        SAFEARRAY* copy = nullptr;
        if (list) SafeArrayCopy(list, &copy);
        pl::SafeArray held = pl::SafeArray::Adopt(copy);
        std::vector<std::wstring> texts;
        held.ToStrings(texts);
        line += ",[";
        for (size_t i = 0; i < texts.size(); ++i) line += (i ? "|" : "") + Narrow(texts[i]);
        line += "]";
    }
    return Record(line + ")");
}
STDMETHODIMP FakeEditor::GetPlAreaTextHelper(BSTR* text) {
    *text = SysAllocString(plainText.c_str());
    return Record("GetPlAreaTextHelper");
}
STDMETHODIMP FakeEditor::GetEnrichWordByIndex(INT phraseId, INT index, BSTR* word) {
    const auto found = enrichWords.find(phraseId);
    const bool has = found != enrichWords.end() && index >= 1 && static_cast<size_t>(index) <= found->second.size();
    *word = SysAllocString(has ? found->second[static_cast<size_t>(index) - 1].c_str() : L"");
    return S_OK;
}
STDMETHODIMP FakeEditor::UpdateHighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) {
    return Record("UpdateHighlightPhrase(" +
                  Join({FromBstr(phraseText), Str(phraseId), Str(phraseColor), Str(startPosition)}) + ")");
}
STDMETHODIMP FakeEditor::ShowServerFeedback(INT width, INT height, BSTR html) {
    return Record("ShowServerFeedback(" + Join({Str(width), Str(height), FromBstr(html)}) + ")");
}
STDMETHODIMP FakeEditor::HideWaitingAnimation(VARIANT_BOOL isSucceeded, INT clientErrors) {
    return Record("HideWaitingAnimation(" + Join({Str(isSucceeded ? 1 : 0), std::string(1, static_cast<char>(clientErrors))}) +
                  ")");
}
STDMETHODIMP FakeEditor::put_MultiLineTextEditor(LONG isMultiLine) { return Record("MultiLine(" + Str(isMultiLine) + ")"); }
STDMETHODIMP FakeEditor::GetWordText(ULONG, BSTR* text) {
    *text = nullptr;
    return S_OK;
}
STDMETHODIMP FakeEditor::CacheWordsPos() {
    // The page reports every word it shows, as the real editor does.
    Record("CacheWordsPos");
    pl::WordDataRecord first = {L"Helo", 0};
    SendMessageW(notifyWindow, pl::WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&first), 1);
    pl::WordDataRecord second = {L"world", 5};
    SendMessageW(notifyWindow, pl::WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&second), 2);
    return S_OK;
}
STDMETHODIMP FakeEditor::GetWordPos(ULONG, INT* position) {
    *position = -1;
    return S_OK;
}
STDMETHODIMP FakeEditor::GetInterWordsText(ULONG, ULONG, BSTR* text) {
    *text = nullptr;
    return S_OK;
}
STDMETHODIMP FakeEditor::GetPhraseText(ULONG phraseId, BSTR* text) {
    const auto found = phraseTexts.find(phraseId);
    *text = SysAllocString(found != phraseTexts.end() ? found->second.c_str() : L"phrase");
    return Record("GetPhraseText(" + Str(phraseId) + ")");
}
STDMETHODIMP FakeEditor::GetPhrasePos(ULONG phraseId, LONG, INT* position) {
    const auto found = phrasePositions.find(phraseId);
    *position = found != phrasePositions.end() ? found->second : -1;
    return S_OK;
}
STDMETHODIMP FakeEditor::GetPhraseMarginText(ULONG, LONG, BSTR* text) {
    *text = nullptr;
    return S_OK;
}
STDMETHODIMP FakeEditor::EnableUndoButton(LONG isEnabled) { return Record("EnableUndoButton(" + Str(isEnabled) + ")"); }
STDMETHODIMP FakeEditor::EnableRedoButton(LONG isEnabled) { return Record("EnableRedoButton(" + Str(isEnabled) + ")"); }
STDMETHODIMP FakeEditor::SetOwnerWindow(INT64 owner) {
    ownerWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT32>(owner)));
    return Record("SetOwnerWindow(" + Str(owner) + ")");
}
STDMETHODIMP FakeEditor::InitTranslator(BSTR word, BSTR translation) {
    return Record("InitTranslator(" + Join({FromBstr(word), FromBstr(translation)}) + ")");
}
void FakeEditor::OnClose() {
    Record("OnClose");
    if (notifyWindow) PostMessageW(notifyWindow, pl::WM_PL_EDITOR_CLOSED, static_cast<WPARAM>(outcome), 0);
}
void FakeEditor::DestroyEditorWindow() {
    destroyed = true;
    Record("DestroyEditorWindow");
}

// ---------------------------------------------------------------------------------------------------
// ScriptedTransport

namespace {

struct TransportState {
    std::deque<ScriptedReply> replies;
    std::vector<RecordedRequest> requests;
    int aborts = 0;
};

TransportState& State() {
    static TransportState state;
    return state;
}

const wchar_t kTransportWindowClass[] = L"PLEngineTestTransport";
const UINT kCompleteMessage = WM_APP + 7;
const UINT kReleaseMessage = WM_APP + 8;

// The transfer that waits for a release, and the reply a release hands it; touched from the watcher
// threads of the tests too.
CriticalSection g_releaseLock;
HWND g_pendingWindow = nullptr;
ScriptedReply g_releaseReply;

class ScriptedClient : public pl::ServerHttpClient, private pl::WindowBase {
public:
    ScriptedClient() {
        RegisterWindowClass(kTransportWindowClass);
        Create(kTransportWindowClass, L"", 0);
    }
    ~ScriptedClient() override {
        {
            ScopedLock lock(g_releaseLock);
            if (g_pendingWindow == Handle()) g_pendingWindow = nullptr;
        }
        Destroy();
    }

    void SetRequestName(const std::wstring& name) override { name_ = name; }
    void SetTimeout(int milliseconds) override { timeout_ = milliseconds; }
    void SetHeaderText(const std::wstring&) override {}
    void SetHeader(const std::wstring&, const std::wstring&) override {}

    bool PostAsync(const std::wstring& url, const std::string& body, void* context, DoneCallback done) override {
        Abort();
        ScriptedReply reply = Take(url, body, false);
        if (reply.kind == ScriptedReply::Kind::OpenFails) {
            result_ = reply.result;
            return false;
        }
        context_ = context;
        done_ = done;
        running_ = true;
        ++generation_;
        if (reply.kind == ScriptedReply::Kind::Answer) {
            pending_ = reply;
            PostMessageW(Handle(), kCompleteMessage, generation_, 0);
        } else {
            ScopedLock lock(g_releaseLock);
            g_pendingWindow = Handle();
        }
        return true;
    }

    bool GetAsync(const std::wstring& url, void* context, DoneCallback done) override {
        get_ = true;
        const bool started = PostAsync(url, std::string(), context, done);
        get_ = false;
        return started;
    }

    bool Post(const std::wstring& url, const std::string& body) override {
        Abort();
        ScriptedReply reply = Take(url, body, true);
        result_ = reply.kind == ScriptedReply::Kind::Never ? pl::kServerTransferTimedOut : reply.result;
        response_ = reply.kind == ScriptedReply::Kind::Answer ? reply.text : std::wstring();
        return result_ == 0;
    }

    void Abort() override {
        if (running_) ++State().aborts;
        running_ = false;
        done_ = nullptr;
        context_ = nullptr;
        ++generation_;
    }
    int Result() const override { return result_; }
    std::wstring ResponseText() const override { return response_; }

private:
    ScriptedReply Take(const std::wstring& url, const std::string& body, bool synchronous) {
        State().requests.push_back(RecordedRequest{url, body, name_, timeout_, synchronous, get_});
        if (State().replies.empty()) return ScriptedReply::Pending();
        ScriptedReply reply = State().replies.front();
        State().replies.pop_front();
        return reply;
    }

    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == kReleaseMessage) {
            {
                ScopedLock lock(g_releaseLock);
                pending_ = g_releaseReply;
                if (g_pendingWindow == Handle()) g_pendingWindow = nullptr;
            }
            PostMessageW(Handle(), kCompleteMessage, generation_, 0);
            result = 0;
            return true;
        }
        if (message != kCompleteMessage) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        result = 0;
        if (!running_ || wParam != generation_) return true;  // aborted meanwhile
        running_ = false;
        result_ = pending_.result;
        response_ = pending_.result == 0 ? pending_.text : std::wstring();
        const DoneCallback done = done_;
        void* const context = context_;
        done_ = nullptr;
        if (done) done(context, result_);
        return true;
    }

    std::wstring name_;
    int timeout_ = -1;
    bool get_ = false;
    int result_ = 0;
    std::wstring response_;
    ScriptedReply pending_;
    bool running_ = false;
    WPARAM generation_ = 0;
    void* context_ = nullptr;
    DoneCallback done_ = nullptr;
};

std::unique_ptr<pl::ServerHttpClient> MakeScriptedClient() { return std::unique_ptr<pl::ServerHttpClient>(new ScriptedClient()); }

}  // namespace

void ScriptedTransport::Install() { pl::SetServerHttpClientMaker(&MakeScriptedClient); }
void ScriptedTransport::Uninstall() { pl::SetServerHttpClientMaker(nullptr); }
void ScriptedTransport::Clear() { State() = TransportState(); }
void ScriptedTransport::Queue(const ScriptedReply& reply) { State().replies.push_back(reply); }
std::vector<RecordedRequest>& ScriptedTransport::Requests() { return State().requests; }
int ScriptedTransport::AbortCount() { return State().aborts; }
size_t ScriptedTransport::Left() { return State().replies.size(); }

bool ScriptedTransport::ReleasePending(const ScriptedReply& reply) {
    ScopedLock lock(g_releaseLock);
    if (!g_pendingWindow) return false;
    g_releaseReply = reply;
    return PostMessageW(g_pendingWindow, kReleaseMessage, 0, 0) != FALSE;
}

// ---------------------------------------------------------------------------------------------------
// RecordingHost

class RecordingHost::ResidentWindowRecorder : public pl::WindowBase {
public:
    ResidentWindowRecorder() {
        RegisterWindowClass(L"PLEngineTestResident");
        Create(L"PLEngineTestResident", L"", 0);
    }
    std::vector<UINT> messages;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message >= WM_USER && message < WM_APP) {
            messages.push_back(message);
            result = 0;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

RecordingHost::RecordingHost() : resident_(new ResidentWindowRecorder()) {}
RecordingHost::~RecordingHost() { delete resident_; }

const std::vector<UINT>& RecordingHost::ResidentMessages() const { return resident_->messages; }
HWND RecordingHost::ResidentWindow() const { return resident_->Handle(); }
HWND RecordingHost::FindResidentWindow() {
    return findResidentByTitle ? pl::EngineHost::FindResidentWindow() : resident_->Handle();
}

int RecordingHost::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    boxes.push_back(Box{text, caption, type});
    return useRealBoxes ? pl::EngineHost::ShowMessageBox(owner, text, caption, type) : IDOK;
}

void RecordingHost::ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption) {
    boxes.push_back(Box{text, caption, MB_ICONERROR});
}

bool RecordingHost::HasStatistic(const std::wstring& eventText) const {
    for (const std::wstring& e : statistics) {
        if (e == eventText) return true;
    }
    return false;
}

int RecordingHost::CountResident(UINT message) const {
    int count = 0;
    for (UINT m : resident_->messages) count += m == message ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------------
// MessageRecorder

namespace {
std::vector<MessageRecorder*>& Recorders() {
    static std::vector<MessageRecorder*> recorders;  // the test's thread only
    return recorders;
}
}  // namespace

MessageRecorder::MessageRecorder(const wchar_t* title) {
    RegisterWindowClass(L"PLEngineTestRecorder");
    Create(L"PLEngineTestRecorder", title, 0);
    Recorders().push_back(this);
    // A posted message passes the thread's GetMessage hook on its way to the window; a sent one never.
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, &MessageRecorder::SeePosted, nullptr, GetCurrentThreadId());
}

MessageRecorder::~MessageRecorder() {
    if (hook_) UnhookWindowsHookEx(hook_);
    Recorders().erase(std::remove(Recorders().begin(), Recorders().end(), this), Recorders().end());
    Destroy();
}

LRESULT CALLBACK MessageRecorder::SeePosted(int code, WPARAM removal, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && message) {
        for (MessageRecorder* recorder : Recorders()) {
            if (recorder->Handle() == message->hwnd) {
                recorder->posted_ = *message;
                recorder->hasPosted_ = true;
            }
        }
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

bool MessageRecorder::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if ((message >= WM_USER && message < WM_APP) || message == WM_COMMAND) {
        const bool posted = hasPosted_ && posted_.message == message && posted_.wParam == wParam && posted_.lParam == lParam;
        hasPosted_ = false;
        received.push_back(Received{message, posted, wParam, lParam});
        result = answer;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

std::string DescribeMessages(const std::vector<MessageRecorder::Received>& messages) {
    std::string text;
    for (const MessageRecorder::Received& m : messages) {
        text += "\n  " + std::to_string(m.message) + (m.posted ? " posted (" : " sent (") + std::to_string(m.wParam) +
                ", " + std::to_string(m.lParam) + ")";
    }
    return text.empty() ? "\n  (none)" : text;
}

// ---------------------------------------------------------------------------------------------------
// RecordingToolWindows

HRESULT RecordingToolWindows::Open(HWND engine, const std::string& what) {
    engineWindow = engine;
    opened.push_back(what);
    return S_OK;
}

HRESULT RecordingToolWindows::OpenDictionary(HWND engine, const std::wstring& word) {
    return Open(engine, "Dictionary(" + Narrow(word) + ")");
}

HRESULT RecordingToolWindows::OpenWelcome(HWND engine, HWND* created) {
    if (created) *created = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    return Open(engine, "Welcome");
}

HRESULT RecordingToolWindows::OpenPromotion(HWND engine, const std::wstring& url, LONG width, LONG height) {
    return Open(engine, "Promotion(" + Narrow(url) + "," + std::to_string(width) + "," + std::to_string(height) + ")");
}

// ---------------------------------------------------------------------------------------------------
// RecordingListener

int RecordingListener::EnumerateWords(pl::EnumerateWordsCallback callback, void* user) {
    calls.push_back("EnumerateWords");
    for (const auto& word : words) {
        if (!callback(word.first.c_str(), word.second, user)) return 0;
    }
    return 1;
}
void RecordingListener::SetText(const wchar_t* text) { calls.push_back("SetText(" + Narrow(text) + ")"); }
void RecordingListener::AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) {
    calls.push_back("AssignIdToWord(" + Join({Narrow(wordText), Str(wordId), Str(startPosition)}) + ")");
}
void RecordingListener::AssignIdToWordsDone() { calls.push_back("AssignIdToWordsDone"); }
void RecordingListener::HighlightPhrase(const wchar_t* phraseText, int phraseId, int phraseColor, int startPosition) {
    calls.push_back("HighlightPhrase(" + Join({Narrow(phraseText), Str(phraseId), Str(phraseColor), Str(startPosition)}) +
                    ")");
}
void RecordingListener::HighlightPhrasesDone() { calls.push_back("HighlightPhrasesDone"); }

// ---------------------------------------------------------------------------------------------------
// Registry and settings

void ResetProductKey() {
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark");
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
}

void SetUserId(const wchar_t* userId) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, kUserIdValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(userId),
                   static_cast<DWORD>((wcslen(userId) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void StoreProfiles(const std::vector<std::pair<std::wstring, DWORD>>& profiles) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kProfilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const auto& profile : profiles) {
        RegSetValueExW(key, profile.first.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&profile.second),
                       sizeof(DWORD));
    }
    RegCloseKey(key);
}

std::vector<std::pair<std::wstring, DWORD>> ReadProfiles() {
    std::vector<std::pair<std::wstring, DWORD>> profiles;
    for (const pl::ServerProfile& profile : LoadProfilesFromRegistry()) {
        profiles.push_back({pl::ToWide(profile.name), static_cast<DWORD>(profile.number)});
    }
    // In name order, whatever order the registry enumerates them in.
    std::sort(profiles.begin(), profiles.end(),
              [](const auto& a, const auto& b) { return lstrcmpiW(a.first.c_str(), b.first.c_str()) < 0; });
    return profiles;
}

namespace {
std::wstring SettingsPath() { return GetModuleFolder(nullptr) + L"settings.ini"; }
}  // namespace

void WriteSettings(const std::wstring& server, int port, int connectTimeout, int profile) {
    DeleteFileW(SettingsPath().c_str());
    const std::wstring path = SettingsPath();
    if (!server.empty()) WritePrivateProfileStringW(L"main", L"Server", server.c_str(), path.c_str());
    if (port >= 0) WritePrivateProfileStringW(L"main", L"Port", std::to_wstring(port).c_str(), path.c_str());
    if (connectTimeout >= 0) {
        WritePrivateProfileStringW(L"main", L"ConnectTimeout", std::to_wstring(connectTimeout).c_str(), path.c_str());
    }
    if (profile != -2) WritePrivateProfileStringW(L"main", L"Profile", std::to_wstring(profile).c_str(), path.c_str());
}

std::wstring ReadSettingsProfile() {
    wchar_t buffer[64] = {};
    GetPrivateProfileStringW(L"main", L"Profile", L"", buffer, 64, SettingsPath().c_str());
    return buffer;
}

void RemoveSettings() { DeleteFileW(SettingsPath().c_str()); }

void EngineFixture::SetUp() {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ResetProductKey();
    SetUserId(userId_);
    FakeEditor::Made().clear();
    FakeEditor::nextShowResult = S_OK;
    pl::SetEditorCreator(&FakeEditor::Create);
    pl::SetEngineHost(&host_);
}

void EngineFixture::TearDown() {
    if (engine_) engine_->Reset();
    engine_.Reset();
    pl::ReleaseCorrectionsReportClient();
    PumpPending();
    FakeEditor::Made().clear();
    pl::SetEditorCreator(nullptr);
    pl::SetEngineHost(nullptr);
    RemoveSettings();
    CoUninitialize();
}

pl::ComPtr<IEnrichment> CreateEngine(pl::CEnrichment** object) {
    pl::ComPtr<IEnrichment> engine;
    if (FAILED(pl::CreateComInstance<pl::CEnrichment>(IID_IEnrichment, engine.OutVoid()))) return engine;
    if (object) *object = static_cast<pl::CEnrichment*>(engine.Get());
    return engine;
}

}  // namespace enginetest
