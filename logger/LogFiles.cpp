#include "logger/LogFiles.h"

#include <cstdio>

namespace {

class CrtFileStream : public pl::ByteStream {
public:
    explicit CrtFileStream(FILE* file) : file_(file) {}
    ~CrtFileStream() override { fclose(file_); }
    CrtFileStream(const CrtFileStream&) = delete;
    CrtFileStream& operator=(const CrtFileStream&) = delete;

    bool Write(const std::string& bytes) override {
        return fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }

private:
    FILE* file_;
};

}  // namespace

std::unique_ptr<pl::ByteStream> CrtFileOpener::Create(const std::u16string& path) {
    FILE* file = _wfopen(ToWide(path).c_str(), L"w+b");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<pl::ByteStream>(new CrtFileStream(file));
}

std::string AnsiCodePageEncoder::Encode(const std::u16string& text) const {
    if (text.empty()) return std::string();
    const std::wstring wide = ToWide(text);
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, &out[0], bytes, nullptr, nullptr);
    return out;
}

std::u16string TemporaryFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return std::u16string();
    return ToU16(folder, length);
}

bool OpenHtmlLog(pl::CHtmlLogger& logger) { return pl::OpenHtmlLog(logger, TemporaryFolder()); }
