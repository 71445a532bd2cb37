#pragma once
// The server half of the engine object: the request client, the session of one check, the writing
// profiles and the hidden engine window on which answers come back.

#include <windows.h>
#include <oaidl.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/framework/Window.h"
#include "engine/PointerMessages.h"
#include "engine/ServerRequestClient.h"
#include "engine/core/CheckSession.h"
#include "engine/core/ServerProtocol.h"

namespace pl {

// One check from the text to the parsed answer, with the request-started and request-finished
// messages to the resident program, which always come in pairs.
class CheckRequestSession {
public:
    CheckRequestSession() = default;
    ~CheckRequestSession();
    CheckRequestSession(const CheckRequestSession&) = delete;
    CheckRequestSession& operator=(const CheckRequestSession&) = delete;

    void SetClient(CServerRequestClient& client);
    // Called when an answer arrives whose message goes to a window other than engineWindow: the
    // sender is then free again at once, since no answer message reaches it.
    void SetOwner(HWND engineWindow, void (*answeredElsewhere)(void*), void* owner) {
        engineWindow_ = engineWindow;
        answeredElsewhere_ = answeredElsewhere;
        owner_ = owner;
    }
    void Reset(bool clearWordIds);
    bool SendCheckRequest(const std::u16string& text, int startPosition, bool isOriginal, HWND callbackWindow);
    void OnQuerySentenceDone(bool success, char16_t letter);

    void SetClientWords(const TokenList& words) { core_.SetClientWords(words); }
    const std::vector<WordIdRecord>& WordIds() const { return core_.WordIds(); }
    char16_t StatusLetter() const { return status_; }
    bool IsRequestStarted() const { return requestStarted_; }
    // Changes with every request and every reset; the answer to the engine window carries it.
    unsigned Generation() const { return generation_; }
    // The answer succeeded: its letter is 'e', 'l' or 't'.
    bool IsSucceeded() const { return IsSuccessLetter(status_); }
    CheckSession& Core() { return core_; }
    const CheckSession& Core() const { return core_; }
    // The session's own HTTP client, for the add-word request: a check in flight runs on the request
    // client's, and an add-word never ends it.
    ServerHttpClient& AddWordClient();

private:
    static void SentenceDone(bool success, char16_t letter, int zero, void* context);
    void PostToResident(UINT message);
    void NextGeneration();

    CheckSession core_;
    std::unique_ptr<ServerHttpClient> addWordHttp_;
    CServerRequestClient* client_ = nullptr;
    char16_t status_ = u't';
    time_t sendTime_ = 0;
    HWND callbackWindow_ = nullptr;
    WPARAM requestTag_ = 0;
    bool requestStarted_ = false;
    unsigned generation_ = 1;
    HWND engineWindow_ = nullptr;
    void (*answeredElsewhere_)(void*) = nullptr;
    void* owner_ = nullptr;
};

class PLEngineSender : public WindowBase {
public:
    PLEngineSender();
    ~PLEngineSender() override;

    // Creates the hidden engine window when there is none.
    bool CreateEngineWindow();

    HRESULT SendTextToServer(const std::u16string& text, int startPosition, bool isOriginal, HWND callbackWindow,
                             LONG* isSent);
    bool EnsureProfiles();
    void OnProfilesReceived(bool success, char16_t letter);
    void ResetRequest();
    // generation: the request the answer belongs to (0 for an answer without one).
    void OnServerResponse(bool success, char16_t letter, unsigned generation);
    void OnNotifyLink(WPARAM flag, LPARAM phraseId);

    void GetWordIds(std::vector<WordIdRecord>& ids) const { ids = session_.WordIds(); }
    bool IsCheckSucceeded() const { return ShowStatusMessage(session_.StatusLetter()); }
    // A request is outstanding, or the profiles are being asked for before one.
    bool IsBusy() const { return busy_ || initializing_; }
    char16_t LastInitStatus() const { return lastInitStatus_; }

    // The option lists of a phrase as the editor takes them: arrays of VARIANT holding VT_BSTR.
    struct ContextMenuArrays {
        Bstr originalWord;
        SafeArray grammar, spelling, thesaurus, enrichment;
    };
    HRESULT GetContextMenuData(int phraseId, ContextMenuArrays& arrays);

    CServerRequestClient& RequestClient() { return client_; }
    CheckRequestSession& Session() { return session_; }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

    virtual void OnCheckResult(bool success, char16_t letter) = 0;
    virtual void SetContextMenuData(ContextMenuArrays& arrays) = 0;

private:
    static void ProfilesDone(bool success, char16_t letter, void* self);
    static void AnsweredElsewhere(void* self);
    static INT_PTR CALLBACK InitializingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowInitializingDialog();
    void ShowInitializationFailure();

    std::u16string text_;
    CServerRequestClient client_;
    CheckRequestSession session_;
    ProfileVector cachedProfiles_;
    char16_t lastInitStatus_ = u't';
    bool busy_ = false;
    // The profile query behind dialog 105 runs: its modal loop dispatches messages, and a check or a
    // profile query started from there would nest a second query and a second dialog.
    bool initializing_ = false;
    bool windowCreated_ = false;
    std::unique_ptr<PostedPointerMessageFilter> postedFilter_;  // while the engine window exists
    HWND initializingDialog_ = nullptr;  // dialog 105 while it is open
    bool profilesAnswered_ = false;      // the profile query of the open dialog has completed
};

// The text limit of a check, in UTF-16 units, and the limit the message names.
const size_t kMaxCheckTextLength = 3020;
const int kAnnouncedTextLimit = 3000;

}  // namespace pl
