#include "common/clipboard/ClipboardText.h"

#include <windows.h>

#include <cstring>

#include "common/clipboard/ClipboardOpen.h"
#include "common/core/BoundaryGuard.h"
#include "common/services/Log.h"

namespace pl {

namespace {

const size_t kLoggedTextUnits = 64;

void LogRefusal(const wchar_t* operation) {
    LogMessage(LogWarning, LogHook, L"Refusing to %s: the user's clipboard is not saved", operation);
}

}  // namespace

bool ReadTextBlock(HANDLE block, std::wstring& text) {
    const SIZE_T units = GlobalSize(block) / sizeof(wchar_t);
    const wchar_t* data = static_cast<const wchar_t*>(GlobalLock(block));
    if (data == nullptr) return false;
    size_t length = 0;
    while (length < units && data[length] != 0) ++length;
    try {
        text.assign(data, length);
    } catch (...) {
        GlobalUnlock(block);
        throw;
    }
    GlobalUnlock(block);
    return true;
}

bool ReadClipboardText(std::wstring& text) {
    if (!OpenClipboardWithRetry()) return false;
    bool ok = true;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (block != nullptr) {
        ok = GuardBoundary(
            false,
            [&] {
                ReadTextBlock(block, text);
                return true;
            },
            [](const EscapedException&) {
                LogMessage(LogError, LogHook, L"Out of memory reading the clipboard's text");
            });
    }
    CloseClipboard();
    return ok;
}

bool SetClipboardText(const ClipboardBackup& userContent, const std::wstring& text) {
    if (!userContent.IsSaved()) {
        LogRefusal(L"set the clipboard's text");
        return false;
    }
    if (!OpenClipboardWithRetry()) return false;
    if (!EmptyClipboard()) {
        LogMessage(LogError, LogHook, L"Failed to EmptyClipboard with error %d", static_cast<int>(GetLastError()));
    }
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    void* data = block != nullptr ? GlobalLock(block) : nullptr;
    if (data == nullptr) {
        if (block != nullptr) GlobalFree(block);
        CloseClipboard();
        return false;
    }
    std::memcpy(data, text.c_str(), bytes);
    GlobalUnlock(block);

    const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!set) GlobalFree(block);  // the clipboard did not take it
    GuardBoundary(false, [&] {
        return LogMessage(LogDebug, LogHook, L"%s '%s' to clipboard!", set ? L"Successfully set" : L"Failed to set",
                          text.substr(0, kLoggedTextUnits).c_str());
    });
    if (!CloseClipboard()) {
        LogMessage(LogError, LogHook, L"Failed to CloseClipboard");
        return false;
    }
    return set;
}

bool ClearClipboard(const ClipboardBackup& userContent) {
    if (!userContent.IsSaved()) {
        LogRefusal(L"empty the clipboard");
        return false;
    }
    if (!OpenClipboard(nullptr)) return false;
    const bool emptied = EmptyClipboard() != FALSE;
    const bool closed = CloseClipboard() != FALSE;
    return emptied && closed;
}

}  // namespace pl
