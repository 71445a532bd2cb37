#include "common/services/AppListFiles.h"

#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"

namespace pl {

bool AppListFileSource::Scan(const std::u16string& path, AppListScanner& scanner) {
    if (path.empty()) return false;
    const std::wstring widePath = ToWide(path);
    ScopedFile file(CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr)) break;
        if (read == 0) break;
        if (!scanner.Feed(buffer, read)) return true;
    }
    scanner.Finish();
    return true;
}

bool AppendAppListName(const std::wstring& path, const std::wstring& exeName) {
    if (path.empty()) return false;
    const std::string line = AppListLineFor(ToU16(exeName));
    if (line.empty()) return false;
    ScopedFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // A file whose last line has no line end would glue the name to it.
    bool needsBreak = false;
    ScopedFile reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (reader && GetFileSizeEx(reader.Get(), &size) && size.QuadPart > 0) {
        LARGE_INTEGER last = {};
        last.QuadPart = size.QuadPart - 1;
        char tail = '\n';
        DWORD read = 0;
        if (SetFilePointerEx(reader.Get(), last, nullptr, FILE_BEGIN) && ReadFile(reader.Get(), &tail, 1, &read, nullptr) &&
            read == 1) {
            needsBreak = tail != '\n';
        }
    }
    const std::string bytes = needsBreak ? "\n" + line : line;
    DWORD written = 0;
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace pl
