#include "engine/ServerHttpClient.h"

#include "common/http/HttpWebClient.h"
#include "common/win/WideText.h"

namespace pl {

namespace {

ServerHttpClientMaker g_maker = nullptr;

class WebClientTransport : public ServerHttpClient {
public:
    void SetRequestName(const std::wstring& name) override { client_.SetRequestName(name); }
    void SetTimeout(int milliseconds) override { client_.SetTimeout(milliseconds); }
    void SetHeaderText(const std::wstring& headers) override { client_.SetHeaderText(headers); }
    void SetHeader(const std::wstring& name, const std::wstring& value) override { client_.SetHeader(name, value); }

    bool PostAsync(const std::wstring& url, const std::string& body, void* context, DoneCallback done) override {
        context_ = context;
        done_ = done;
        return client_.PostAsync(url, body.data(), static_cast<DWORD>(body.size()), this, &WebClientTransport::OnDone,
                                 nullptr);
    }
    bool GetAsync(const std::wstring& url, void* context, DoneCallback done) override {
        context_ = context;
        done_ = done;
        return client_.GetAsync(url, std::wstring(), this, &WebClientTransport::OnDone, nullptr);
    }
    bool Post(const std::wstring& url, const std::string& body) override {
        return client_.Post(url, body.data(), static_cast<DWORD>(body.size()));
    }
    void Abort() override { client_.Abort(false, 0); }
    int Result() const override { return static_cast<int>(client_.Result()); }
    std::wstring ResponseText() const override { return client_.GetResponseText(); }

private:
    static void OnDone(void* self, HttpRequestResult result) {
        WebClientTransport* transport = static_cast<WebClientTransport*>(self);
        if (transport->done_) transport->done_(transport->context_, static_cast<int>(result));
    }

    CHttpWebClient client_;
    void* context_ = nullptr;
    DoneCallback done_ = nullptr;
};

}  // namespace

std::unique_ptr<ServerHttpClient> CreateServerHttpClient() {
    if (g_maker) return g_maker();
    return std::unique_ptr<ServerHttpClient>(new WebClientTransport());
}

void SetServerHttpClientMaker(ServerHttpClientMaker maker) { g_maker = maker; }

std::string SystemAnsiCodePage::FromUtf16(const std::u16string& text) const { return U16ToNarrow(text); }

std::u16string SystemAnsiCodePage::ToUtf16(const std::string& bytes) const { return NarrowToU16(bytes); }

}  // namespace pl
