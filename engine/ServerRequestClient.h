#pragma once
// The engine's client of the language server: builds the line-protocol requests, sends them over the
// HTTP web client and reads the answers back into status letters, answer entries and the profile list.
// Everything runs on the owner's user-interface thread; only the transfers run on the HTTP client's
// worker, whose completions come back on that thread.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineSettings.h"
#include "engine/ServerHttpClient.h"
#include "engine/core/ProfileList.h"
#include "engine/core/SentenceAnswer.h"

namespace pl {

class CServerRequestClient {
public:
    typedef void (*ProfilesCompletion)(bool success, char16_t letter, void* userData);
    typedef void (*SentenceCompletion)(bool success, char16_t letter, int zero, void* context);

    CServerRequestClient();
    ~CServerRequestClient();
    CServerRequestClient(const CServerRequestClient&) = delete;
    CServerRequestClient& operator=(const CServerRequestClient&) = delete;

    std::wstring BuildServerUrl() const;
    std::wstring BuildHttpHeaders() const;
    std::map<std::wstring, std::wstring> BuildHttpHeaderMap() const;

    void SetUserId(const std::wstring& userId) { userId_ = userId; }
    const std::wstring& UserId() const { return userId_; }

    // Starts the request 'v'. The completion follows once, on this thread, also when the request could
    // not even be opened (as a failed transfer, letter 'n'), unless the transfer is aborted first.
    void QuerySentence(const std::u16string& text, int profileNumber, SentenceCompletion completion, void* context);
    // Starts the request 'l'; the completion follows as for QuerySentence. It runs on an HTTP client of
    // its own, so a QuerySentence transfer in flight goes on undisturbed (the check waiting for it
    // would otherwise never end).
    void QueryProfiles(ProfilesCompletion completion, void* userData);
    // The request 'a', on the calling thread; empty when the transfer failed. It runs on an HTTP client
    // of its own, so a QuerySentence transfer in flight goes on undisturbed.
    std::u16string QueryAnalyze(const std::u16string& analyzeText);

    // End the QuerySentence or the QueryProfiles transfer, or both, without waiting; no completion
    // follows.
    void AbortSentenceTransfer();
    void AbortProfileQuery();
    void AbortTransfer();
    bool IsProfileQueryRunning() const { return profileQueryRunning_; }

    static char16_t ParseStatusLetter(const std::u16string& text);

    // The completion handlers (the HTTP client calls them on this thread).
    void OnQuerySentenceReply(int transferResult);
    void OnQueryProfilesDone(int transferResult, bool parseList);

    int GetCurrentProfileId();
    std::u16string GetCurrentProfileName() const;
    int CurrentProfileNumber() const { return currentProfile_; }
    static bool IsListedProfile(int number);
    int SetProfiles(const ProfileVector& profiles);
    static void GetProfiles(ProfileVector& profiles);

    std::vector<SentenceResultEntry>& AnswerEntries() { return entries_; }

    // The timeout of every request (milliseconds): the settings' connect timeout, or the default one when
    // the file gives 0 or less (a text that is no number reads as 0). A request's timeout of 0 would have
    // its watchdog end it 100 ms after it started, and a negative one would let it wait for ever.
    int ConnectTimeout() const {
        const int configured = settings_.GetConnectTimeout();
        return configured > 0 ? configured : kDefaultConnectTimeoutMs;
    }
    // The address of the accepted-corrections report.
    std::wstring UserSelectionsReportUrl() const { return settings_.GetUserSelectionsReportUrl(); }

private:
    void PrepareRequest(ServerHttpClient& http, const wchar_t* name) const;
    void ApplyProfileList(const ProfileVector& list);
    void DeliverSentence(bool success, char16_t letter);
    void DeliverProfiles(bool success, char16_t letter);
    static void SentenceDoneThunk(void* self, int result);
    static void ProfilesDoneThunk(void* self, int result);

    int currentProfile_ = -1;
    std::vector<SentenceResultEntry> entries_;
    std::u16string statusLine_;
    std::unique_ptr<ServerHttpClient> http_;
    std::unique_ptr<ServerHttpClient> profileHttp_;
    std::unique_ptr<ServerHttpClient> analyzeHttp_;
    ProfilesCompletion profilesCompletion_ = nullptr;
    void* profilesUserData_ = nullptr;
    SentenceCompletion sentenceCompletion_ = nullptr;
    void* sentenceContext_ = nullptr;
    std::u16string sentenceText_;
    std::wstring userId_;
    mutable CIniSettings settings_;
    bool profileQueryRunning_ = false;
};

// True for 'e', 'l' and 't'. 'd', 'n' and 'v' give false quietly; every other letter shows the error
// box "Penlark Error" (through the engine host) and gives false.
bool ShowStatusMessage(char16_t letter);

}  // namespace pl
