#include "common/statistics/StatFile.h"

#include "common/services/Log.h"
#include "common/statistics/core/StatFileRules.h"
#include "common/win/ScopedHandles.h"

namespace pl {

namespace {

bool FileSize(HANDLE file, ULONGLONG& size) {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(file, &value)) return false;
    size = static_cast<ULONGLONG>(value.QuadPart);
    return true;
}

bool Seek(HANDLE file, ULONGLONG offset, DWORD method) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, distance, nullptr, method) != 0;
}

bool WriteAll(HANDLE file, const char* data, DWORD length) {
    DWORD written = 0;
    return WriteFile(file, data, length, &written, nullptr) && written == length;
}

// Moves the bytes after the first length bytes to the front of the file and cuts it there.
bool ShiftDown(HANDLE file, ULONGLONG length, ULONGLONG size) {
    static const DWORD kChunk = 64 * 1024;
    std::string chunk(kChunk, '\0');
    ULONGLONG readAt = length;
    ULONGLONG writeAt = 0;
    while (readAt < size) {
        DWORD got = 0;
        if (!Seek(file, readAt, FILE_BEGIN) || !ReadFile(file, &chunk[0], kChunk, &got, nullptr)) return false;
        if (got == 0) break;
        if (!Seek(file, writeAt, FILE_BEGIN) || !WriteAll(file, chunk.data(), got)) return false;
        readAt += got;
        writeAt += got;
    }
    return Seek(file, writeAt, FILE_BEGIN) && SetEndOfFile(file);
}

}  // namespace

StatAppendOutcome AppendStatRecords(const std::wstring& path, const std::vector<std::string>& records,
                                    ULONGLONG& size) {
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return StatAppendOutcome::OpenFailed;
    size = 0;
    const bool sizeKnown = FileSize(file.Get(), size);
    if (!MayAppendToStatFile(sizeKnown, size)) return StatAppendOutcome::SizeLimit;
    if (!Seek(file.Get(), 0, FILE_END)) return StatAppendOutcome::Written;
    for (const std::string& record : records) {
        const std::string line = record + '\n';
        if (!WriteAll(file.Get(), line.data(), static_cast<DWORD>(line.size()))) break;
    }
    return StatAppendOutcome::Written;
}

std::string ReadStatFileHead(const std::wstring& path, bool& hasMore) {
    hasMore = false;
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return std::string();
    // One fixed buffer one byte larger than the read, as the upload has always used.
    std::string buffer(kStatUploadReadLimit + 1, '\0');
    DWORD total = 0;
    while (total < kStatUploadReadLimit) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), &buffer[total], static_cast<DWORD>(kStatUploadReadLimit - total), &got, nullptr) ||
            got == 0) {
            break;
        }
        total += got;
    }
    ULONGLONG size = 0;
    hasMore = FileSize(file.Get(), size) && size > total;
    buffer.resize(total);
    return buffer;
}

bool RemoveStatFileHead(const std::wstring& path, ULONGLONG length) {
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        LogMessage(LogError, LogStatistics, L"Failed to open statistics file '%s' with error %d!", path.c_str(),
                   static_cast<int>(error));
        return false;
    }
    ULONGLONG size = 0;
    if (FileSize(file.Get(), size) && size > length) {
        // Records written while the upload was on its way stay for the next one.
        if (ShiftDown(file.Get(), length, size)) return true;
        LogMessage(LogError, LogStatistics, L"Failed to remove uploaded statistics from '%s' with error %d!",
                   path.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    file.Reset();
    if (DeleteFileW(path.c_str())) return true;
    LogMessage(LogError, LogStatistics, L"Failed to delete statistics file '%s' with error %d!", path.c_str(),
               static_cast<int>(GetLastError()));
    return false;
}

}  // namespace pl
