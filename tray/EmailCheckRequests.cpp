#include "tray/EmailCheckRequests.h"

#include <optional>

#include "common/services/IniSettings.h"
#include "common/services/Log.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "tray/core/MailboxRules.h"

namespace pl {

namespace {

// The dialog lives in someone's Outlook: its answer is sent bounded.
const UINT kReplyTimeoutMs = 5000;

unsigned Hex(HWND window) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)); }

}  // namespace

bool EmailCheckRequests::Start(const EmailCheckRequest& request) {
    const HWND reply = HandleFromWire(request.replyWindow);
    replyWindow_ = reply && IsWindow(reply) ? reply : nullptr;
    CIniSettings settings(settingsFolder_);
    const std::optional<std::u16string> address =
        EmailCheckAddress(request.url, ToU16(settings.GetServer()), settings.GetPort());
    if (!address) {
        LogMessage(LogWarning, LogTray, L"An e-mail check request for '%s' is not the summary page: refused",
                   ToWide(request.url.substr(0, 256)).c_str());
        SendResult(HttpResultBadAddress, std::wstring());
        return false;
    }
    client_.SetRequestName(ToWide(EmailCheckRequestName(request.requestName)));
    client_.SetTimeout(EmailCheckTimeoutMs(request.timeoutMs));
    if (!client_.GetAsync(ToWide(*address), std::wstring(), this, &EmailCheckRequests::OnDone, nullptr)) {
        SendResult(client_.Result(), std::wstring());
        return false;
    }
    return true;
}

void EmailCheckRequests::Stop() { client_.Abort(false, CHttpWebClient::kAbortWaitMs); }

void EmailCheckRequests::OnDone(void* context, HttpRequestResult result) {
    auto* self = static_cast<EmailCheckRequests*>(context);
    self->SendResult(result, result == HttpResultOk ? self->client_.GetResponseText() : std::wstring());
}

void EmailCheckRequests::SendResult(int32_t result, const std::wstring& answer) {
    if (!replyWindow_ || !IsWindow(replyWindow_)) {
        LogMessage(LogWarning, LogTray, L"The e-mail check's answer (%d) has no window to go to", result);
        return;
    }
    EmailCheckResult packet;
    packet.result = result;
    packet.answer = ToU16(answer);
    const CopyDataReply sent = SendCopyData(replyWindow_, nullptr, wire::emaildialog::PLCD_EMAIL_CHECK_RESULT,
                                            BuildEmailCheckResult(packet), kReplyTimeoutMs);
    if (!sent.delivered) {
        LogMessage(LogWarning, LogTray, L"The e-mail dialog %#x did not take its answer", Hex(replyWindow_));
    }
}

}  // namespace pl
