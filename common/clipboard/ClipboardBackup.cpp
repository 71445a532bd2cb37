#include "common/clipboard/ClipboardBackup.h"

#include <cstring>

#include "common/core/BoundaryGuard.h"
#include "common/services/Log.h"

namespace pl {

namespace {

const int kFormatNameUnits = 100;
const UINT kFirstNamedFormat = 15;  // the standard formats below this have no registered name

bool IsEnhancedMetafile(UINT format) { return format == CF_ENHMETAFILE || format == CF_DSPENHMETAFILE; }

void FreeClipboardHandle(UINT format, HANDLE data) {
    if (data == nullptr) return;
    if (IsEnhancedMetafile(format)) {
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
    } else {
        GlobalFree(data);
    }
}

// A movable, shareable copy of a global memory block; null when it cannot be read or copied. The size
// comes from the block itself, so another program's data is never read past its end.
HGLOBAL CopyGlobalBlock(HANDLE source) {
    const SIZE_T size = GlobalSize(source);
    if (size == 0) return nullptr;
    const void* from = GlobalLock(source);
    if (from == nullptr) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    void* to = copy != nullptr ? GlobalLock(copy) : nullptr;
    if (to != nullptr) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    } else if (copy != nullptr) {
        GlobalFree(copy);
        copy = nullptr;
    }
    GlobalUnlock(source);
    return copy;
}

HANDLE CopyClipboardHandle(UINT format, HANDLE source) {
    if (IsEnhancedMetafile(format)) return CopyEnhMetaFileW(static_cast<HENHMETAFILE>(source), nullptr);
    return CopyGlobalBlock(source);
}

std::wstring RegisteredName(UINT format) {
    if (format < kFirstNamedFormat) return std::wstring();
    wchar_t name[kFormatNameUnits];
    const int length = GetClipboardFormatNameW(format, name, kFormatNameUnits);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace

bool ClipboardBackup::IsSavedFormat(UINT format) {
    switch (format) {
    case CF_BITMAP:
    case CF_METAFILEPICT:
    case CF_PALETTE:
    case CF_OWNERDISPLAY:
    case CF_DSPBITMAP:
    case CF_DSPMETAFILEPICT:
        return false;
    default:
        return format < CF_PRIVATEFIRST || format > CF_PRIVATELAST;
    }
}

ClipboardBackup::~ClipboardBackup() { FreeItems(); }

void ClipboardBackup::FreeItems() {
    for (ClipboardItem& item : items_) FreeClipboardHandle(item.format, item.data);
    items_.clear();
    saved_ = false;
}

bool ClipboardBackup::Save() {
    if (saved_) return false;
    if (!OpenClipboard(nullptr)) return false;
    const bool copied = GuardBoundary(false, [&] {
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
            if (!IsSavedFormat(format)) continue;
            ClipboardItem item;
            item.format = format;
            item.name = RegisteredName(format);
            HANDLE source = GetClipboardData(format);
            if (source == nullptr) continue;
            item.data = CopyClipboardHandle(format, source);
            if (item.data == nullptr) continue;
            try {
                items_.push_back(item);
            } catch (...) {
                FreeClipboardHandle(item.format, item.data);  // not in the list yet: nobody else frees it
                throw;
            }
        }
        return true;
    });
    CloseClipboard();
    if (!copied) {
        FreeItems();
        LogMessage(LogError, LogHook, L"Out of memory saving the clipboard");
        return false;
    }
    saved_ = true;
    return true;
}

bool ClipboardBackup::Restore() {
    if (!saved_) return false;
    if (!OpenClipboard(nullptr)) return false;
    // Without emptying, the clipboard would refuse every item and all of them would be lost.
    if (!EmptyClipboard()) {
        LogMessage(LogError, LogHook, L"Failed to empty the clipboard for its restore with error %d",
                   static_cast<int>(GetLastError()));
        CloseClipboard();
        return false;
    }
    bool complete = true;
    for (ClipboardItem& item : items_) {
        UINT format = item.format;
        if (!item.name.empty()) {
            const UINT registered = RegisterClipboardFormatW(item.name.c_str());
            if (registered != 0) format = registered;
        }
        if (SetClipboardData(format, item.data) == nullptr) {
            // Still ours: the clipboard took nothing.
            LogMessage(LogError, LogHook, L"Failed to restore clipboard format %u with error %d", format,
                       static_cast<int>(GetLastError()));
            FreeClipboardHandle(item.format, item.data);
            complete = false;
        }
        item.data = nullptr;
    }
    if (!CloseClipboard()) {
        LogMessage(LogError, LogHook, L"Failed to CloseClipboard");
    }
    items_.clear();
    saved_ = false;
    return complete;
}

}  // namespace pl
