#pragma once
// The Outlook e-mail check's request (PLCD_EMAIL_CHECK_REQUEST, 0x7777): the hook library's dialog
// cannot reach the network itself, so the manager asks the summary page for it and sends the answer
// back to the dialog (PLCD_EMAIL_CHECK_RESULT, 0x8888). Only the summary page of the configured server
// is ever asked, whatever address the request names (core/MailboxRules.h). One request at a time: a new
// one replaces the one under way, and the answer goes to the reply window of the last.

#include <windows.h>

#include <string>

#include "common/core/ManagerPackets.h"
#include "common/http/HttpWebClient.h"

namespace pl {

class EmailCheckRequests {
public:
    // settingsFolder: where "settings.ini" names the server (the program's folder).
    explicit EmailCheckRequests(std::wstring settingsFolder) : settingsFolder_(std::move(settingsFolder)) {}

    // True when the request went out. A reply window that is not a window is taken as none (the answer
    // then goes nowhere); an address that is not the summary page is answered at once with result 3.
    bool Start(const EmailCheckRequest& request);
    // The manager's end: a request under way is abandoned.
    void Stop();

    HWND ReplyWindow() const { return replyWindow_; }

private:
    static void OnDone(void* context, HttpRequestResult result);
    void SendResult(int32_t result, const std::wstring& answer);

    std::wstring settingsFolder_;
    CHttpWebClient client_;
    HWND replyWindow_ = nullptr;
};

}  // namespace pl
