#include "tray/tests/NotifyIconRecorder.h"

#include "tray/SystemTray.h"

namespace traytest {

namespace {

std::vector<NotifyIconCall> g_calls;
HICON g_shown = nullptr;

BOOL WINAPI Record(DWORD message, PNOTIFYICONDATAW data) {
    NotifyIconCall call;
    call.message = message;
    call.size = data->cbSize;
    call.window = data->hWnd;
    call.id = data->uID;
    call.flags = data->uFlags;
    call.callbackMessage = data->uCallbackMessage;
    call.icon = data->hIcon;
    call.iconValid = IsLiveIcon(data->hIcon);
    call.previousIconValid = !g_shown || g_shown == data->hIcon || IsLiveIcon(g_shown);
    call.tip = data->szTip;
    if (data->uFlags & NIF_ICON) {
        call.pixels = IconPixels(data->hIcon);
        g_shown = data->hIcon;
    }
    if (message == NIM_DELETE) g_shown = nullptr;
    g_calls.push_back(call);
    return TRUE;
}

}  // namespace

bool IsLiveIcon(HICON icon) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return false;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

std::vector<BYTE> IconPixels(HICON icon) {
    std::vector<BYTE> pixels;
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return pixels;
    const HBITMAP colour = info.hbmColor ? info.hbmColor : info.hbmMask;
    BITMAP bitmap = {};
    if (GetObjectW(colour, sizeof bitmap, &bitmap)) {
        pixels.resize(static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
        GetBitmapBits(colour, static_cast<LONG>(pixels.size()), pixels.data());
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return pixels;
}

NotifyIconRecorder::NotifyIconRecorder() {
    g_calls.clear();
    g_shown = nullptr;
    pl::SetNotifyIconForTesting(&Record);
}

NotifyIconRecorder::~NotifyIconRecorder() { pl::SetNotifyIconForTesting(nullptr); }

const std::vector<NotifyIconCall>& NotifyIconRecorder::Calls() const { return g_calls; }

void NotifyIconRecorder::Clear() { g_calls.clear(); }

}  // namespace traytest
