// The resident program's statistics environment: the per-user data folder and the product's values.
#include "common/http/core/HttpUrl.h"
#include "common/services/IniSettings.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/statistics/StatisticsEnvironment.h"
#include "common/win/WideText.h"

namespace pl {

const wchar_t kStatisticsServerValue[] = L"StatisticsServer";
const wchar_t kDefaultStatisticsServer[] = L"http://www.penlark.com";

namespace {

const char16_t kDefaultStatisticsHost[] = u"www.penlark.com";

bool SameAsciiNoCase(const std::u16string& text, const char16_t* ascii) {
    size_t i = 0;
    for (; ascii[i] != 0; ++i) {
        if (i >= text.size()) return false;
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != ascii[i]) return false;
    }
    return i == text.size();
}

// Only the built-in host or this machine, and nothing but scheme, host and port: the records carry
// the user's id and what the user did, and must not go anywhere else.
bool IsAcceptedServerOverride(const std::wstring& address) {
    const std::u16string text = ToU16(address);
    if (text.find_first_of(u"@?#") != std::u16string::npos) return false;
    HttpUrlParts parts;
    if (!SplitHttpUrl(text, parts) || parts.path != u"/") return false;
    return SameAsciiNoCase(parts.host, u"127.0.0.1") || SameAsciiNoCase(parts.host, u"localhost") ||
           SameAsciiNoCase(parts.host, kDefaultStatisticsHost);
}

class DefaultStatisticsEnvironment : public StatisticsEnvironment {
public:
    std::wstring DataFolder() override { return GetUserDataFolder(); }

    StatisticsUploadSettings UploadSettings() override {
        StatisticsUploadSettings settings;
        // Read from the debug key, never from the product key: a page in the browser's protected mode
        // can have any value of the product key written for it, and would then choose where the
        // records go.
        if (!ReadRegistryString(HKEY_CURRENT_USER, kDebugKey, kStatisticsServerValue, settings.server) ||
            !IsAcceptedServerOverride(settings.server)) {
            settings.server = kDefaultStatisticsServer;
        }
        ReadUserId(settings.userId);
        settings.distId = 0;
        ReadDistId(settings.distId);
        ReadInstalledVersion(settings.version);
        const int configured = CIniSettings().GetConnectTimeout();
        if (configured > 0) settings.timeoutMs = configured;
        return settings;
    }
};

}  // namespace

std::unique_ptr<StatisticsEnvironment> CreateDefaultStatisticsEnvironment() {
    return std::unique_ptr<StatisticsEnvironment>(new DefaultStatisticsEnvironment());
}

}  // namespace pl
