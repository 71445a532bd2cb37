// The statistics upload over the system's HTTP client: a form POST named "Statistics".
#include "common/http/HttpWebClient.h"
#include "common/statistics/StatisticsUploader.h"

namespace pl {

namespace {

const wchar_t kFormContentType[] = L"application/x-www-form-urlencoded";

class HttpStatisticsUploader : public StatisticsUploader {
public:
    bool PostForm(const std::wstring& url, const std::string& body, int timeoutMs, DoneCallback done) override {
        // Both transports get the header: WinINet from the header text, the kit from the header map,
        // which it empties after every attempt.
        client_.SetHeaderText(std::wstring(L"Content-Type: ") + kFormContentType + L"\r\n");
        client_.SetHeader(L"Content-Type", kFormContentType);
        client_.SetRequestName(L"Statistics");
        client_.SetTimeout(timeoutMs);
        done_ = std::move(done);
        if (client_.PostAsync(url, body.data(), static_cast<DWORD>(body.size()), this, &HttpStatisticsUploader::OnDone,
                              nullptr)) {
            return true;
        }
        done_ = nullptr;
        return false;
    }

private:
    static void OnDone(void* context, HttpRequestResult result) {
        HttpStatisticsUploader* self = static_cast<HttpStatisticsUploader*>(context);
        DoneCallback done = std::move(self->done_);
        self->done_ = nullptr;
        if (done) done(static_cast<int>(result), self->client_.GetResponseText());
    }

    CHttpWebClient client_;
    DoneCallback done_;
};

}  // namespace

std::unique_ptr<StatisticsUploader> CreateHttpStatisticsUploader() {
    return std::unique_ptr<StatisticsUploader>(new HttpStatisticsUploader());
}

}  // namespace pl
