// The resident program's statistics environment: the per-user data folder and the product's values.
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/statistics/StatisticsEnvironment.h"

const wchar_t kStatisticsServerValue[] = L"StatisticsServer";
const wchar_t kDefaultStatisticsServer[] = L"http://www.penlark.com";

namespace {

class DefaultStatisticsEnvironment : public StatisticsEnvironment {
public:
    std::wstring DataFolder() override { return GetUserDataFolder(); }

    StatisticsUploadSettings UploadSettings() override {
        StatisticsUploadSettings settings;
        if (!ReadRegistryString(HKEY_CURRENT_USER, kProductKey, kStatisticsServerValue, settings.server) ||
            settings.server.empty()) {
            settings.server = kDefaultStatisticsServer;
        }
        ReadUserId(settings.userId);
        settings.distId = 0;
        ReadDistId(settings.distId);
        ReadInstalledVersion(settings.version);
        return settings;
    }
};

}  // namespace

std::unique_ptr<StatisticsEnvironment> CreateDefaultStatisticsEnvironment() {
    return std::unique_ptr<StatisticsEnvironment>(new DefaultStatisticsEnvironment());
}
