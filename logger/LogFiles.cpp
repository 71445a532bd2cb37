#include "logger/LogFiles.h"

#include <cstdio>

#include "common/win/WideText.h"

namespace pl {

namespace {

class CrtFileStream : public ByteStream {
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

std::unique_ptr<ByteStream> CrtFileOpener::Create(const std::u16string& path) {
    FILE* file = _wfopen(ToWide(path).c_str(), L"w+b");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<ByteStream>(new CrtFileStream(file));
}

std::string AnsiCodePageEncoder::Encode(const std::u16string& text) const { return U16ToNarrow(text); }

std::u16string TemporaryFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return std::u16string();
    return ToU16(folder, length);
}

bool OpenHtmlLog(CHtmlLogger& logger) { return OpenHtmlLog(logger, TemporaryFolder()); }

}  // namespace pl
