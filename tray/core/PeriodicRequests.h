#pragma once
// What the resident program's periodic server requests send and read, without Win32: the install
// report's and the notifier's addresses with every value form-encoded, the notifier's body, the
// promotion answer, and the timer periods from the registry with their floors.

#include <cstdint>
#include <string>

namespace pl {

// The version these requests name.
extern const char16_t kPeriodicRequestsVersion[];  // "1.00.6033.0"

// The longest and shortest periods: a registry value of 0 or a few milliseconds must not turn a
// twelve-hour request into a stream of them.
const uint32_t kPeriodicTimerFloorMs = 5000;

// The timer period for a registry value (present or not): the default when absent, else the value,
// never below the floor.
uint32_t PeriodicTimerMs(bool present, uint32_t value, uint32_t defaultMs);

// An optional text of the registry: present (perhaps empty) or absent.
struct OptionalText {
    bool present = false;
    std::u16string text;
};

// webServer + "/freetrial/action.php?id=6&serial=%s&dist=%d&version=%s" [+ "&offer=%s"], then
// "&StubUniqueId=" and the stub id when one is given (present, even empty).
std::u16string BuildInstallReportUrl(const std::u16string& webServer, const std::u16string& userId, int32_t dist,
                                     const OptionalText& offer, const OptionalText& stubUniqueId);

// notifierServer + "/client/PHPClient/checkgrammar.php?id=%s&dist=%d&version=%s" [+ "&clientIP=%s"]
// [+ "&installOption=%d"] [+ "&offer=%s"].
std::u16string BuildCheckGrammarUrl(const std::u16string& notifierServer, const std::u16string& userId, int32_t dist,
                                    const std::u16string& clientIp, bool hasInstallOption, int32_t installOption,
                                    const OptionalText& offer);

// "sentence=" and the sentence's bytes (already in the code page the server reads) form-encoded.
std::string BuildCheckGrammarBody(const std::string& sentenceBytes);

// The form encoding of bytes: letters, digits and "*-._" stay, a space becomes '+', every other byte
// %XX.
std::string FormEncodeBytes(const std::string& bytes);

// The promotion the server offers: "...link=<width>,<height>,<url>" (the url may stand in double
// quotes). False for no "link=", a missing comma or an empty answer.
struct PromotionOffer {
    int32_t width = 0;
    int32_t height = 0;
    std::u16string url;
};
bool ParsePromotionAnswer(const std::u16string& answer, PromotionOffer& offer);

}  // namespace pl
