#include "engine/EngineSender.h"

#include "common/framework/Guard.h"
#include "common/framework/Module.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "engine/EngineHost.h"
#include "engine/EngineMessages.h"
#include "engine/EngineResources.h"

namespace pl {

namespace {

// Holds the initializing flag for the profile query and its dialog, also when something throws.
class InitializingScope {
public:
    explicit InitializingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~InitializingScope() { flag_ = false; }
    InitializingScope(const InitializingScope&) = delete;
    InitializingScope& operator=(const InitializingScope&) = delete;

private:
    bool& flag_;
};

std::vector<std::wstring> ToWideList(const std::vector<std::u16string>& texts) {
    std::vector<std::wstring> wide;
    wide.reserve(texts.size());
    for (const std::u16string& text : texts) wide.push_back(ToWide(text));
    return wide;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CheckRequestSession

CheckRequestSession::~CheckRequestSession() {
    if (requestStarted_) PostToResident(WM_PL_REQUEST_FINISHED);
}

ServerHttpClient& CheckRequestSession::AddWordClient() {
    if (!addWordHttp_) addWordHttp_ = CreateServerHttpClient();
    return *addWordHttp_;
}

void CheckRequestSession::SetClient(CServerRequestClient& client) {
    client_ = &client;
    const int number = client.GetCurrentProfileId();
    core_.SetProfile(number, client.GetCurrentProfileName());
}

void CheckRequestSession::PostToResident(UINT message) {
    const HWND resident = CurrentEngineHost().FindResidentWindow();
    if (resident) PostMessageW(resident, message, requestTag_, 0);
}

void CheckRequestSession::NextGeneration() {
    generation_ = (generation_ + 1) & 0x7FFFFFFFu;  // fits beside the success flag in wParam
    if (generation_ == 0) generation_ = 1;          // 0 stands for an untagged answer
}

void CheckRequestSession::Reset(bool clearWordIds) {
    NextGeneration();
    core_.Reset(clearWordIds);
    if (client_) client_->AnswerEntries().clear();
    if (requestStarted_) {
        PostToResident(WM_PL_REQUEST_FINISHED);
        requestStarted_ = false;
    }
}

bool CheckRequestSession::SendCheckRequest(const std::u16string& text, int, bool isOriginal, HWND callbackWindow) {
    Reset(isOriginal);
    callbackWindow_ = callbackWindow;
    std::u16string sendText;
    if (!core_.PrepareCheckRequest(text, isOriginal, sendText)) return false;
    EngineHost& host = CurrentEngineHost();
    host.AddStatistic(FormatWideString(511, L"Profile:%s", ToWide(core_.ProfileName()).c_str()));
    host.AddStatistic(FormatWideString(511, L"TextSize:%d", static_cast<int>(text.size())));
    sendTime_ = time(nullptr);
    PostToResident(WM_PL_REQUEST_STARTED);
    requestStarted_ = true;
    client_->QuerySentence(sendText, core_.ProfileNumber(), &CheckRequestSession::SentenceDone, this);
    return true;
}

void CheckRequestSession::SentenceDone(bool success, char16_t letter, int, void* context) {
    static_cast<CheckRequestSession*>(context)->OnQuerySentenceDone(success, letter);
}

void CheckRequestSession::OnQuerySentenceDone(bool, char16_t letter) {
    PostToResident(WM_PL_REQUEST_FINISHED);
    requestStarted_ = false;
    const int latency = static_cast<int>(difftime(time(nullptr), sendTime_));
    CurrentEngineHost().AddStatistic(FormatWideString(511, L"NetworkLatency:%d sec", latency));
    LogMessage(LogInfo, LogLogic, L"[QuerySentence] Received server response after %d seconds", latency);
    status_ = letter;
    const bool success = ShowStatusMessage(letter);
    if (success) {
        core_.SetAnswerEntries(client_->AnswerEntries());
        core_.ApplyAnswer();
    }
    if (callbackWindow_ != engineWindow_ && answeredElsewhere_) answeredElsewhere_(owner_);
    if (callbackWindow_) {
        const WPARAM wParam = ServerResponseWParam(success, callbackWindow_ == engineWindow_ ? generation_ : 0);
        PostMessageW(callbackWindow_, WM_PL_SERVER_RESPONSE, wParam, static_cast<LPARAM>(letter));
    }
}

// ---------------------------------------------------------------------------------------------------
// PLEngineSender

PLEngineSender::PLEngineSender() = default;

PLEngineSender::~PLEngineSender() {
    client_.AbortTransfer();
    session_.Reset(true);
    Destroy();
}

bool PLEngineSender::CreateEngineWindow() {
    if (Handle()) return true;
    if (!RegisterWindowClass(kEngineWindowClass)) return false;
    if (!Create(kEngineWindowClass, L"", 0)) return false;
    postedFilter_.reset(new PostedPointerMessageFilter());
    return true;
}

void PLEngineSender::OnFinalMessage(HWND) { postedFilter_.reset(); }

HRESULT PLEngineSender::SendTextToServer(const std::u16string& text, int startPosition, bool isOriginal,
                                         HWND callbackWindow, LONG* isSent) {
    if (isSent) *isSent = 0;
    if (IsBusy()) return S_FALSE;
    if (!Handle()) {
        if (!CreateEngineWindow()) return E_FAIL;
        windowCreated_ = true;
    }
    std::wstring userId;
    if (!ReadUserId(userId)) {
        LogMessage(LogError, LogLogic, L"No user id: the text is not sent");
        return E_FAIL;
    }
    client_.SetUserId(userId);
    if (!EnsureProfiles()) return E_FAIL;
    text_ = text;
    if (text.size() > kMaxCheckTextLength) {
        CurrentEngineHost().ShowMessageBox(
            nullptr,
            FormatWideString(1024,
                             L"You are attempting to send a large text for analysis, exceeding the limitation of %d "
                             L"characters. Please delete some text and try again",
                             kAnnouncedTextLimit),
            L"Penlark", MB_ICONINFORMATION);
        return S_FALSE;
    }
    client_.AnswerEntries().clear();
    session_.SetClient(client_);
    session_.SetOwner(Handle(), &PLEngineSender::AnsweredElsewhere, this);
    if (!text.empty()) {
        // Busy before the request goes out: an answer can come back inside the call (a request that
        // could not be opened), and it must find the sender busy to free it.
        busy_ = true;
        if (session_.SendCheckRequest(text, startPosition, isOriginal, callbackWindow)) {
            if (isSent) *isSent = 1;
        } else {
            busy_ = false;
        }
    }
    return S_OK;
}

bool PLEngineSender::EnsureProfiles() {
    // Asked again from inside the dialog's modal loop: the query under way answers for both.
    if (initializing_) return false;
    cachedProfiles_ = LoadProfilesFromRegistry();
    if (!cachedProfiles_.empty()) {
        client_.SetProfiles(cachedProfiles_);
        return true;
    }
    bool stillRunning = false;
    {
        const InitializingScope scope(initializing_);
        profilesAnswered_ = false;
        client_.QueryProfiles(&PLEngineSender::ProfilesDone, this);
        // A query that failed to open has already completed; only a query under way needs the dialog.
        if (!profilesAnswered_) ShowInitializingDialog();
        stillRunning = client_.IsProfileQueryRunning();
        client_.AbortProfileQuery();
    }
    if (stillRunning) lastInitStatus_ = status::kCancelled;
    if (!cachedProfiles_.empty()) return true;
    ShowInitializationFailure();
    return false;
}

void PLEngineSender::ShowInitializingDialog() {
    const INT_PTR result = DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_PL_INITIALIZING), nullptr,
                                           &PLEngineSender::InitializingDialogProc, reinterpret_cast<LPARAM>(this));
    if (result == -1) {
        LogMessage(LogError, LogGui, L"The initializing dialog could not be shown (error %d)", GetLastError());
    }
    initializingDialog_ = nullptr;
}

INT_PTR CALLBACK PLEngineSender::InitializingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardCall<INT_PTR>(L"InitializingDialogProc", FALSE, [&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG: {
            PLEngineSender* self = reinterpret_cast<PLEngineSender*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            self->initializingDialog_ = dialog;
            // The answer may have come while the dialog was being built.
            if (self->profilesAnswered_) EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        case WM_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    });
}

void PLEngineSender::ShowInitializationFailure() {
    std::wstring reason;
    switch (lastInitStatus_) {
    case status::kCancelled:
        reason = L" (canceled by the user)";
        break;
    case status::kNoConnectionByServer:
    case status::kNoConnection:
        reason = L" (no connection)";
        break;
    default:
        reason = FormatWideString(64, L" (unknown error %d)", static_cast<int>(lastInitStatus_));
        break;
    }
    CurrentEngineHost().ShowMessageBox(
        nullptr,
        L"Penlark failed to initialize" + reason + L".\nMake sure you are connected to the internet and try again.",
        L"Initializing Penlark Error", MB_ICONERROR);
}

void PLEngineSender::AnsweredElsewhere(void* self) { static_cast<PLEngineSender*>(self)->busy_ = false; }

void PLEngineSender::ProfilesDone(bool success, char16_t letter, void* self) {
    static_cast<PLEngineSender*>(self)->OnProfilesReceived(success, letter);
}

void PLEngineSender::OnProfilesReceived(bool success, char16_t letter) {
    lastInitStatus_ = letter;
    cachedProfiles_.clear();
    if (success) CServerRequestClient::GetProfiles(cachedProfiles_);
    profilesAnswered_ = true;
    // The dialog is closed through its own handle: another window with that title is none of ours.
    if (initializingDialog_) PostMessageW(initializingDialog_, WM_CLOSE, 0, 0);
}

void PLEngineSender::ResetRequest() {
    if (busy_) {
        client_.AbortSentenceTransfer();
        busy_ = false;
    }
    if (Handle() && windowCreated_) {
        Destroy();
        windowCreated_ = false;
    }
    session_.Reset(true);
}

void PLEngineSender::OnServerResponse(bool success, char16_t letter, unsigned generation) {
    // An answer of a request that was reset in the meantime has nobody left to apply it to, also when
    // a new request runs by the time it is handled.
    if (!busy_) return;
    if (generation != 0 && generation != session_.Generation()) {
        LogMessage(LogDebug, LogLogic, L"An answer of an earlier request is dropped");
        return;
    }
    busy_ = false;
    OnCheckResult(success, letter);
}

HRESULT PLEngineSender::GetContextMenuData(int phraseId, ContextMenuArrays& arrays) {
    const ContextMenuData data = session_.Core().GetContextMenuData(phraseId);
    if (!data.statisticEvent.empty()) CurrentEngineHost().AddStatistic(ToWide(data.statisticEvent));
    arrays.originalWord = Bstr(ToWide(data.originalWord));
    SafeArray* targets[4] = {&arrays.grammar, &arrays.spelling, &arrays.thesaurus, &arrays.enrichment};
    const int lists[4] = {kMenuGrammar, kMenuSpelling, kMenuThesaurus, kMenuEnrichment};
    for (int i = 0; i < 4; ++i) {
        *targets[i] = SafeArray::FromStrings(ToWideList(data.options[lists[i]]));
        if (targets[i]->IsNull()) return E_OUTOFMEMORY;
    }
    return S_OK;
}

void PLEngineSender::OnNotifyLink(WPARAM flag, LPARAM phraseId) {
    if (phraseId < kFirstPhraseId || phraseId > 6024 || flag != 1) return;
    ContextMenuArrays arrays;
    if (FAILED(GetContextMenuData(static_cast<int>(phraseId), arrays))) return;
    SetContextMenuData(arrays);
}

bool PLEngineSender::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PL_NOTIFY_LINK:
        OnNotifyLink(wParam, lParam);
        result = 0;
        return true;
    case WM_PL_SET_PHRASE_LANGUAGE_TYPE:
        session_.Core().SetPhraseLanguageType(static_cast<int32_t>(lParam));
        result = 0;
        return true;
    case WM_PL_PHRASE_LANGUAGE_TYPE:
        result = session_.Core().GetPhraseLanguageType(static_cast<int32_t>(lParam));
        return true;
    case WM_PL_PHRASE_SUGGESTION_CODE: {
        if (!AcceptPointerMessage(message, wParam)) {
            result = -1;  // no code, as for an unknown phrase
            return true;
        }
        const wchar_t* suggestion = reinterpret_cast<const wchar_t*>(wParam);
        result = session_.Core().GetSuggestionCode(static_cast<int32_t>(lParam), ToU16(suggestion ? suggestion : L""));
        return true;
    }
    case WM_PL_SERVER_RESPONSE:
        OnServerResponse(ServerResponseSuccess(wParam), static_cast<char16_t>(lParam), ServerResponseGeneration(wParam));
        result = 0;
        return true;
    default:
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

}  // namespace pl
