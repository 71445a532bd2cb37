#include "picktext/ControlText.h"

#include <richedit.h>

#include <vector>

#include "common/services/WindowUtils.h"
#include "picktext/core/TextAtPoint.h"

namespace pl {

namespace {

const UINT kSendTimeoutMs = 1000;
const LRESULT kMaxTextUnits = 0x100000;  // a control's text is read up to a million units

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer)) return false;
    result = static_cast<LRESULT>(answer);
    return true;
}

bool IsOfThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// A POINTL in the control's process for the duration of one message.
class RemotePoint {
public:
    RemotePoint(HWND window, const POINTL& point) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (!process_) return;
        memory_ = VirtualAllocEx(process_, nullptr, sizeof(point), MEM_COMMIT, PAGE_READWRITE);
        SIZE_T written = 0;
        if (memory_ && !WriteProcessMemory(process_, memory_, &point, sizeof(point), &written)) {
            VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
            memory_ = nullptr;
        }
    }
    ~RemotePoint() {
        if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemotePoint(const RemotePoint&) = delete;
    RemotePoint& operator=(const RemotePoint&) = delete;
    void* Address() const { return memory_; }

private:
    HANDLE process_ = nullptr;
    void* memory_ = nullptr;
};

bool WindowText(HWND window, std::u16string& text) {
    LRESULT length = 0;
    if (!Send(window, WM_GETTEXTLENGTH, 0, 0, length) || length < 0) return false;
    if (length > kMaxTextUnits) length = kMaxTextUnits;
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    if (!Send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), copied)) return false;
    if (copied < 0 || static_cast<size_t>(copied) >= buffer.size()) copied = 0;
    text.assign(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<size_t>(copied));
    return true;
}

}  // namespace

ControlKind KindOfControl(HWND window) {
    const std::wstring name = GetWindowClassName(window);
    if (_wcsicmp(name.c_str(), L"Edit") == 0) return ControlKind::Edit;
    if (_wcsnicmp(name.c_str(), L"RichEdit", 8) == 0 || _wcsicmp(name.c_str(), L"RICHEDIT50W") == 0) {
        return ControlKind::RichEdit;
    }
    return ControlKind::Other;
}

bool PositionAt(HWND window, ControlKind kind, POINT screenPoint, size_t& position) {
    POINT client = screenPoint;
    if (!ScreenToClient(window, &client)) return false;
    RECT area = {};
    GetClientRect(window, &area);
    if (!PtInRect(&area, client)) return false;
    LRESULT answer = -1;
    if (kind == ControlKind::Edit) {
        // The low word holds the position's low 16 bits, the high word the line: in a text longer than
        // 65535 units the line's start gives the rest.
        if (!Send(window, EM_CHARFROMPOS, 0, MAKELPARAM(client.x, client.y), answer) || answer == -1) return false;
        LRESULT lineStart = 0;
        if (!Send(window, EM_LINEINDEX, HIWORD(answer), 0, lineStart) || lineStart < 0) lineStart = 0;
        size_t found = (static_cast<size_t>(lineStart) & ~static_cast<size_t>(0xFFFF)) | LOWORD(answer);
        if (found < static_cast<size_t>(lineStart)) found += 0x10000;
        position = found;
        return true;
    }
    if (kind != ControlKind::RichEdit) return false;
    const POINTL point = {client.x, client.y};
    if (IsOfThisProcess(window)) {
        if (!Send(window, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point), answer)) return false;
    } else {
        const RemotePoint remote(window, point);
        if (!remote.Address() || !Send(window, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(remote.Address()), answer)) {
            return false;
        }
    }
    if (answer < 0) return false;
    position = static_cast<size_t>(answer);
    return true;
}

ControlReading ReadControlAt(HWND window, POINT screenPoint) {
    ControlReading reading;
    const ControlKind kind = KindOfControl(window);
    if (kind == ControlKind::Other) return reading;
    if (!PositionAt(window, kind, screenPoint, reading.position)) return reading;
    if (!WindowText(window, reading.text)) return reading;
    if (kind == ControlKind::RichEdit) reading.text = WithSingleUnitLineEnds(reading.text);
    reading.ok = true;
    return reading;
}

}  // namespace pl
