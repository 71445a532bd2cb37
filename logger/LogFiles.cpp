#include "logger/LogFiles.h"

#include <cstdio>

#include "common/win/WideText.h"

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
    FILE* file = _wfopen(pl::ToWide(path).c_str(), L"w+b");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<pl::ByteStream>(new CrtFileStream(file));
}

std::string AnsiCodePageEncoder::Encode(const std::u16string& text) const { return pl::U16ToNarrow(text); }

std::u16string TemporaryFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return std::u16string();
    return pl::ToU16(folder, length);
}

bool OpenHtmlLog(pl::CHtmlLogger& logger) { return pl::OpenHtmlLog(logger, TemporaryFolder()); }
