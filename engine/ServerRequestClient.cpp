#include "engine/ServerRequestClient.h"

#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "engine/EngineHost.h"
#include "engine/core/ServerProtocol.h"

namespace pl {

namespace {

// The list every client of the process shares, in the order the server gave it.
ProfileVector& ProcessProfiles() {
    static ProfileVector* profiles = new ProfileVector();  // built on the first use, on the UI thread
    return *profiles;
}

const SystemAnsiCodePage& AnsiCodePageOfSystem() {
    static const SystemAnsiCodePage* codePage = new SystemAnsiCodePage();
    return *codePage;
}

std::string ToBytes(RequestLetter letter, const std::u16string& body, bool utf8) {
    return EncodeRequestBody(letter, body, utf8, AnsiCodePageOfSystem());
}

}  // namespace

CServerRequestClient::CServerRequestClient()
    : http_(CreateServerHttpClient()), profileHttp_(CreateServerHttpClient()), analyzeHttp_(CreateServerHttpClient()) {}

CServerRequestClient::~CServerRequestClient() {
    if (http_) http_->Abort();
    if (profileHttp_) profileHttp_->Abort();
    if (analyzeHttp_) analyzeHttp_->Abort();
}

std::wstring CServerRequestClient::BuildServerUrl() const {
    return ToWide(pl::BuildServerUrl(ToU16(settings_.GetServer()), settings_.GetPort()));
}

std::wstring CServerRequestClient::BuildHttpHeaders() const {
    std::wstring version;
    DWORD distId = 0;
    ReadDistId(distId);
    const bool haveVersion = ReadInstalledVersion(version);
    const std::u16string version16 = ToU16(version);
    return ToWide(pl::BuildHttpHeaders(haveVersion ? &version16 : nullptr, static_cast<int32_t>(distId)));
}

std::map<std::wstring, std::wstring> CServerRequestClient::BuildHttpHeaderMap() const {
    std::wstring version;
    DWORD distId = 0;
    ReadDistId(distId);
    const bool haveVersion = ReadInstalledVersion(version);
    const std::u16string version16 = ToU16(version);
    std::map<std::wstring, std::wstring> headers;
    for (const auto& header : pl::BuildHttpHeaderMap(haveVersion ? &version16 : nullptr, static_cast<int32_t>(distId))) {
        headers[ToWide(header.first)] = ToWide(header.second);
    }
    return headers;
}

void CServerRequestClient::PrepareRequest(ServerHttpClient& http, const wchar_t* name) const {
    http.SetHeaderText(BuildHttpHeaders());
    for (const auto& header : BuildHttpHeaderMap()) http.SetHeader(header.first, header.second);
    http.SetRequestName(name);
    http.SetTimeout(ConnectTimeout());
}

void CServerRequestClient::QuerySentence(const std::u16string& text, int profileNumber, SentenceCompletion completion,
                                         void* context) {
    currentProfile_ = ProfileForRequest(currentProfile_, profileNumber);
    sentenceText_ = text;
    const std::wstring url = BuildServerUrl();
    const std::u16string body = BuildQuerySentenceBody(ToU16(userId_), currentProfile_, sentenceText_);
    sentenceText_.clear();
    PrepareRequest(*http_, L"QuerySentence");
    sentenceCompletion_ = completion;
    sentenceContext_ = context;
    const bool utf8 = ReadSendTextInUtf8();
    if (!http_->PostAsync(url, ToBytes(RequestLetter::QuerySentence, body, utf8), this, &SentenceDoneThunk)) {
        // No callback follows an open that failed: the request ends here, as a failed transfer, so the
        // caller's check does not wait for an answer that never comes.
        LogMessage(LogError, LogLogic, L"[QuerySentence] The request to '%s' could not be opened (result %d)",
                   url.c_str(), http_->Result());
        OnQuerySentenceReply(http_->Result() != kServerTransferOk ? http_->Result() : kServerTransferOpenFailed);
    }
}

void CServerRequestClient::QueryProfiles(ProfilesCompletion completion, void* userData) {
    const std::wstring url = BuildServerUrl();
    const std::u16string body = BuildQueryProfilesBody(ToU16(userId_));
    PrepareRequest(*profileHttp_, L"QueryProfiles");
    profilesCompletion_ = completion;
    profilesUserData_ = userData;
    profileQueryRunning_ = true;
    if (!profileHttp_->PostAsync(url, ToBytes(RequestLetter::QueryProfiles, body, false), this, &ProfilesDoneThunk)) {
        LogMessage(LogError, LogLogic, L"[QueryProfiles] The request to '%s' could not be opened (result %d)",
                   url.c_str(), profileHttp_->Result());
        const int result = profileHttp_->Result();
        // An open failure is a failed transfer ('n'), never a cancel: 7 is only given for an abort.
        OnQueryProfilesDone(result != kServerTransferOk && result != kServerTransferAborted ? result
                                                                                             : kServerTransferOpenFailed,
                            true);
    }
}

std::u16string CServerRequestClient::QueryAnalyze(const std::u16string& analyzeText) {
    const std::wstring url = BuildServerUrl();
    const std::u16string body = BuildAnalyzeBody(ToU16(userId_), GetCurrentProfileId(), analyzeText);
    PrepareRequest(*analyzeHttp_, L"Analyze");
    if (!analyzeHttp_->Post(url, ToBytes(RequestLetter::Analyze, body, false))) return std::u16string();
    return ToU16(analyzeHttp_->ResponseText());
}

void CServerRequestClient::AbortSentenceTransfer() { http_->Abort(); }

void CServerRequestClient::AbortProfileQuery() {
    profileHttp_->Abort();
    profileQueryRunning_ = false;
}

void CServerRequestClient::AbortTransfer() {
    AbortSentenceTransfer();
    AbortProfileQuery();
}

char16_t CServerRequestClient::ParseStatusLetter(const std::u16string& text) {
    const StatusLetter status = pl::ParseStatusLetter(text);
    if (status.invalid) LogMessage(LogError, LogLogic, L"%s", ToWide(InvalidResponseMessage(text)).c_str());
    return status.letter;
}

void CServerRequestClient::SentenceDoneThunk(void* self, int result) {
    static_cast<CServerRequestClient*>(self)->OnQuerySentenceReply(result);
}

void CServerRequestClient::ProfilesDoneThunk(void* self, int result) {
    static_cast<CServerRequestClient*>(self)->OnQueryProfilesDone(result, true);
}

void CServerRequestClient::OnQuerySentenceReply(int transferResult) {
    const std::u16string answer =
        transferResult == kTransferOk ? ToU16(http_->ResponseText()) : std::u16string();
    SentenceReply reply = ParseQuerySentenceReply(transferResult, answer, currentProfile_);
    if (reply.diagnostic == ReplyDiagnostic::EmptyAnswer) {
        LogMessage(LogError, LogLogic, L"%s", ToWide(kEmptySentenceAnswerMessage).c_str());
    } else if (reply.diagnostic == ReplyDiagnostic::InvalidAnswer) {
        LogMessage(LogError, LogLogic, L"%s", ToWide(InvalidResponseMessage(answer)).c_str());
    }
    if (reply.success) {
        for (SentenceResultEntry& entry : reply.parsed.entries) entries_.push_back(std::move(entry));
    }
    DeliverSentence(reply.success, reply.letter);
}

void CServerRequestClient::DeliverSentence(bool success, char16_t letter) {
    const SentenceCompletion completion = sentenceCompletion_;
    if (completion) completion(success, letter, 0, sentenceContext_);
}

void CServerRequestClient::OnQueryProfilesDone(int transferResult, bool parseList) {
    profileQueryRunning_ = false;
    const std::u16string answer =
        transferResult == kTransferOk ? ToU16(profileHttp_->ResponseText()) : std::u16string();
    const ProfilesReply reply = ParseQueryProfilesReply(transferResult, answer, parseList);
    statusLine_ = reply.statusLine;
    switch (reply.diagnostic) {
    case ProfileDiagnostic::EmptyAnswer:
        LogMessage(LogError, LogLogic, L"%s", ToWide(kEmptyProfilesAnswerMessage).c_str());
        break;
    case ProfileDiagnostic::InvalidAnswer:
        LogMessage(LogError, LogLogic, L"%s", ToWide(InvalidResponseMessage(reply.statusLine)).c_str());
        break;
    case ProfileDiagnostic::UnusableList:
        // A cut or malformed list is never applied: the stored profiles and the current profile stay.
        LogMessage(LogError, LogLogic, L"%s", ToWide(UnusableProfileListMessage(reply)).c_str());
        break;
    case ProfileDiagnostic::None:
        break;
    }
    if (reply.success && reply.listParsed && reply.list.Usable()) ApplyProfileList(reply.list.profiles);
    DeliverProfiles(reply.success, reply.letter);
}

void CServerRequestClient::DeliverProfiles(bool success, char16_t letter) {
    const ProfilesCompletion completion = profilesCompletion_;
    if (completion) completion(success, letter, profilesUserData_);
}

void CServerRequestClient::ApplyProfileList(const ProfileVector& list) {
    std::set<std::u16string> storedNames = ReadStoredProfileNames();
    ProfileVector& profiles = ProcessProfiles();
    profiles = list;
    currentProfile_ = CurrentAfterList(currentProfile_, list);
    if (CurrentEngineHost().IsIEProtectedMode()) return;  // kept in memory only
    const ProfileRegistryPlan plan = PlanProfileRegistrySync(std::move(storedNames), list);
    for (const ServerProfile& profile : plan.toWrite) {
        if (!StoreProfile(profile)) {
            LogMessage(LogWarning, LogLogic, L"Failed to store the profile '%s'", ToWide(profile.name).c_str());
        }
    }
    for (const std::u16string& name : plan.toDelete) DeleteStoredProfile(name);
}

int CServerRequestClient::GetCurrentProfileId() {
    const ProfileChoice choice = SettleCurrentProfile(settings_.GetProfile(), ProcessProfiles());
    currentProfile_ = choice.current;
    if (choice.writeBack && !CurrentEngineHost().IsIEProtectedMode()) settings_.SetProfile(currentProfile_);
    return currentProfile_;
}

std::u16string CServerRequestClient::GetCurrentProfileName() const { return ProfileName(ProcessProfiles(), currentProfile_); }

bool CServerRequestClient::IsListedProfile(int number) { return pl::IsListedProfile(ProcessProfiles(), number); }

int CServerRequestClient::SetProfiles(const ProfileVector& profiles) {
    ProcessProfiles() = profiles;
    return GetCurrentProfileId();
}

void CServerRequestClient::GetProfiles(ProfileVector& profiles) { profiles = ProcessProfiles(); }

bool ShowStatusMessage(char16_t letter) {
    switch (ReactionToStatus(letter)) {
    case StatusReaction::Success:
        return true;
    case StatusReaction::SilentFailure:
        return false;
    case StatusReaction::ErrorBox:
        break;
    }
    std::wstring version, userId;
    DWORD distId = 0;
    ReadInstalledVersion(version);
    ReadUserId(userId);
    ReadDistId(distId);
    const std::u16string text = BuildStatusErrorText(letter, ToU16(version), ToU16(userId), static_cast<int32_t>(distId),
                                                     ToU16(ReadProxyServer()));
    CurrentEngineHost().ShowMessageBox(GetActiveWindow(), ToWide(text), ToWide(kStatusErrorTitle), MB_ICONWARNING);
    return false;
}

}  // namespace pl
