#include "common/services/Notepad.h"

#include <oleacc.h>
#include <shellapi.h>

#include <vector>

#include "common/win/ScopedHandles.h"

namespace pl {

namespace {

// IID_IAccessible (declared here: the import library's symbol of that name is not the interface id).
const IID kAccessibleId = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const int kWindowPolls = 10;
const DWORD kWindowPollIntervalMs = 100;
const wchar_t kNotepadClass[] = L"Notepad";
const wchar_t kNotepadTitle[] = L"Untitled - Notepad";
// Bounds for a tree that another process serves: Notepad's has a handful of elements.
const size_t kMaxAccessibleElements = 256;
const long kMaxAccessibleChildren = 256;
const UINT kSetTextTimeoutMs = 2000;

HANDLE StartNotepadWithShell() {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = L"notepad.exe";
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info)) return nullptr;
    return info.hProcess;
}

NotepadLauncher volatile g_launcher = nullptr;

struct NotepadSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchNotepadOfProcess(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<NotepadSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId) return TRUE;
    wchar_t name[64];
    wchar_t title[64];
    if (GetClassNameW(window, name, 64) == 0 || lstrcmpW(name, kNotepadClass) != 0) return TRUE;
    if (GetWindowTextW(window, title, 64) == 0 || lstrcmpW(title, kNotepadTitle) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

// The Notepad window of that process only: a Notepad the user already has open keeps its text.
HWND WaitForNotepadWindow(DWORD processId) {
    for (int poll = 0; poll < kWindowPolls; ++poll) {
        Sleep(kWindowPollIntervalMs);
        NotepadSearch search = {processId, nullptr};
        EnumWindows(&MatchNotepadOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
    }
    return nullptr;
}

bool HasTextRole(IAccessible* element) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    const bool isText = SUCCEEDED(element->get_accRole(self, &role)) && role.vt == VT_I4 &&
                        role.lVal == ROLE_SYSTEM_TEXT;
    VariantClear(&role);
    return isText;
}

// Where the accessible tree offers no text element (as under some accessibility layers), the text goes
// to Notepad's edit control directly.
bool PutTextIntoEditControl(HWND notepad, const std::wstring& text) {
    HWND edit = FindWindowExW(notepad, nullptr, L"Edit", nullptr);
    if (edit == nullptr) return false;
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                               kSetTextTimeoutMs, &answer) != 0 &&
           answer != 0;
}

void PressKey(BYTE key, DWORD flags) {
    keybd_event(key, static_cast<BYTE>(MapVirtualKeyW(key, 0)), flags, 0);
}

// The caret to the end, then Ctrl+S.
void SendEndAndSave() {
    PressKey(VK_END, KEYEVENTF_EXTENDEDKEY);
    PressKey(VK_END, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    PressKey(VK_CONTROL, 0);
    PressKey('S', 0);
    PressKey('S', KEYEVENTF_KEYUP);
    PressKey(VK_CONTROL, KEYEVENTF_KEYUP);
}

class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

// GetProcessId came with Windows XP's first service pack: it is looked up at run time, and where it
// is missing the process's id comes from its basic information (ntdll).
DWORD ProcessIdOf(HANDLE process) {
    typedef DWORD(WINAPI * GetProcessIdFn)(HANDLE);
    if (const HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        const GetProcessIdFn get =
            reinterpret_cast<GetProcessIdFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessId")));
        if (get) return get(process);
    }
    typedef LONG(WINAPI * QueryInformationFn)(HANDLE, int, void*, ULONG, ULONG*);
    struct BasicInformation {  // PROCESS_BASIC_INFORMATION, its 32-bit fields padded as on 64-bit Windows
        LONG_PTR exitStatus;
        void* environmentBlock;
        ULONG_PTR affinityMask;
        LONG_PTR basePriority;
        ULONG_PTR processId;
        ULONG_PTR parentProcessId;
    };
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const QueryInformationFn query =
        ntdll ? reinterpret_cast<QueryInformationFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")))
              : nullptr;
    BasicInformation information = {};
    if (query && query(process, 0 /* ProcessBasicInformation */, &information, sizeof information, nullptr) == 0) {
        return static_cast<DWORD>(information.processId);
    }
    return 0;
}

}  // namespace

NotepadLauncher SetNotepadLauncherForTesting(NotepadLauncher launcher) {
    void* previous = InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_launcher),
                                                reinterpret_cast<void*>(launcher));
    return previous ? reinterpret_cast<NotepadLauncher>(previous) : &StartNotepadWithShell;
}

bool PutTextIntoAccessibleTree(IAccessible* root, const std::wstring& text) {
    if (root == nullptr) return false;
    std::vector<IAccessible*> stack;
    root->AddRef();
    stack.push_back(root);
    IAccessible* textElement = nullptr;
    size_t visited = 0;

    while (!stack.empty() && textElement == nullptr && visited < kMaxAccessibleElements) {
        IAccessible* element = stack.back();
        stack.pop_back();
        ++visited;
        long count = 0;
        if (SUCCEEDED(element->get_accChildCount(&count)) && count > 0) {
            if (count > kMaxAccessibleChildren) count = kMaxAccessibleChildren;
            std::vector<VARIANT> children(count);
            long obtained = 0;
            if (SUCCEEDED(AccessibleChildren(element, 0, count, children.data(), &obtained))) {
                if (obtained > count) obtained = count;
                for (long i = 0; i < obtained; ++i) {
                    if (textElement == nullptr && children[i].vt == VT_DISPATCH && children[i].pdispVal != nullptr) {
                        IAccessible* child = nullptr;
                        if (SUCCEEDED(children[i].pdispVal->QueryInterface(kAccessibleId, reinterpret_cast<void**>(&child))) &&
                            child != nullptr) {
                            if (HasTextRole(child)) {
                                textElement = child;
                            } else {
                                stack.push_back(child);
                            }
                        }
                    }
                    VariantClear(&children[i]);
                }
            }
        }
        element->Release();
    }
    for (IAccessible* left : stack) left->Release();
    if (textElement == nullptr) return false;

    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    const bool placed = value != nullptr && SUCCEEDED(textElement->put_accValue(self, value));
    SysFreeString(value);
    textElement->Release();
    return placed;
}

bool OpenTextInNotepad(const std::wstring& text) {
    const NotepadLauncher launcher = g_launcher;
    ScopedHandle process(launcher ? launcher() : StartNotepadWithShell());
    if (!process) return false;
    const DWORD processId = ProcessIdOf(process.Get());
    process.Reset();  // only its id is needed
    if (processId == 0) return false;

    HWND notepad = WaitForNotepadWindow(processId);
    if (notepad == nullptr) return false;

    bool placed = false;
    {
        ComScope com;
        IAccessible* client = nullptr;
        if (FAILED(AccessibleObjectFromWindow(notepad, static_cast<DWORD>(OBJID_CLIENT), kAccessibleId,
                                              reinterpret_cast<void**>(&client))) ||
            client == nullptr) {
            return false;
        }
        placed = PutTextIntoAccessibleTree(client, text);
        client->Release();
    }
    if (!placed) placed = PutTextIntoEditControl(notepad, text);
    // Notepad is open for the user either way; only a text that arrived gets the caret moved and the
    // save command, so no keys go to a window that shows nothing of ours.
    if (placed && SetForegroundWindow(notepad)) SendEndAndSave();
    return true;
}

}  // namespace pl
