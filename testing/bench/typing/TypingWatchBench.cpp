// What the typing watch costs the application per key, the hook procedure called directly on the thread
// of a focused window with a blinking caret (the floating button's test passes there, with a no-op in
// place of the button):
//   floor:     a key handed on without a look (HC_NOREMOVE: CallNextHookEx only);
//   off:       both features switched off: Right (the hook procedure's own path for a key it passes on,
//              which the watch does not look at) and 'X' (the button's switch read once more);
//   on:        both features on ("PLAutoCheck" "Yes", "ShowFloatingButton" 1): a typing key ('X', the
//              button's whole test), a key that is no typing key (Right) and the half of '.' that waits;
//   the same with the per-user black lists of both features holding 1000 names each (not this program),
//   read at the first key: each set runs in a process of its own, since a process reads its lists once;
//   and the reading itself: one decision over a white and a black list of 1000 names.
// The user's own product key values and lists are put back at the end.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/core/AppLists.h"
#include "common/hooks/tests/UiThread.h"
#include "common/resident/ResidentFiles.h"
#include "common/services/AppListFiles.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "hook/TypingWatch.h"
#include "testing/bench/BenchFigures.h"

namespace {

using pltest::Median;
using pltest::Seconds;

void NoButton() {}

// Nanoseconds per call for key (down and up in turn, or only the given half), the median of 5 runs.
double Measure(UiThread& ui, UINT key, int code = HC_ACTION, int half = 0) {
    const int calls = 20000;
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start, end;
        ui.Run([&] {
            QueryPerformanceCounter(&start);
            for (int i = 0; i < calls; ++i) {
                const bool up = half == 0 ? (i & 1) != 0 : half > 0;
                pl::HotKeyHookProc(code, key, up ? static_cast<LPARAM>(0xC0000001u) : 1);
            }
            QueryPerformanceCounter(&end);
        });
        runs.push_back(Seconds(start, end) * 1e9 / calls);
    }
    return Median(runs);
}

// A product value as it was, put back at the end.
class SavedValue {
public:
    explicit SavedValue(const wchar_t* name) : name_(name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, KEY_QUERY_VALUE, &key)) return;
        DWORD size = sizeof data_;
        had_ = RegQueryValueExW(key, name, nullptr, &type_, data_, &size) == ERROR_SUCCESS;
        size_ = size;
        RegCloseKey(key);
    }
    ~SavedValue() {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)) return;
        if (had_) {
            RegSetValueExW(key, name_, 0, type_, data_, size_);
        } else {
            RegDeleteValueW(key, name_);
        }
        RegCloseKey(key);
    }

private:
    const wchar_t* name_;
    bool had_ = false;
    DWORD type_ = 0, size_ = 0;
    BYTE data_[512];
};

void SetValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)) return;
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

std::string ThousandNames() {
    std::string names;
    for (int i = 0; i < 1000; ++i) names += "  Program" + std::to_string(i) + "\r\n";
    return names;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
    return done == bytes.size();
}

// The per-user black lists of both features hold 1000 names for the life of the object (the user's
// own lists set aside meanwhile).
class ThousandNameLists {
public:
    ThousandNameLists() {
        const std::wstring folder = pl::GetUserDataFolder();
        paths_ = {folder + L"NotifierBlackApps.txt", folder + L"FloatButtonBlackApps.txt"};
        for (const std::wstring& path : paths_) {
            aside_.push_back(MoveFileExW(path.c_str(), (path + L".aside").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE);
            WriteFileBytes(path, ThousandNames());
        }
    }
    ~ThousandNameLists() {
        for (size_t i = 0; i < paths_.size(); ++i) {
            DeleteFileW(paths_[i].c_str());
            if (aside_[i]) MoveFileExW((paths_[i] + L".aside").c_str(), paths_[i].c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }
    const std::vector<std::wstring>& Paths() const { return paths_; }

private:
    std::vector<std::wstring> paths_;
    std::vector<bool> aside_;
};

// One set of figures in this process: lists of 1000 names or none.
int RunSet(bool lists) {
    UiThread ui(60, 60, 500, 400);
    if (!ui.Started() || !ui.TakeForeground()) {
        std::printf("no focused window\n");
        return 2;
    }
    ui.Run([&] {
        CreateCaret(ui.Window(), nullptr, 2, 16);
        SetCaretPos(40, 40);
        ShowCaret(ui.Window());
        pl::EnsureHookStarted();
        pl::SetFloatButtonShower(&NoButton);
    });
    SavedValue autoCheck(L"PLAutoCheck"), button(L"ShowFloatingButton");
    std::unique_ptr<ThousandNameLists> files;
    if (lists) files.reset(new ThousandNameLists);

    const wchar_t no[] = L"No", yes[] = L"Yes";
    const DWORD off = 0, on = 1;
    SetValue(L"PLAutoCheck", REG_SZ, no, sizeof no);
    SetValue(L"ShowFloatingButton", REG_DWORD, &off, sizeof off);
    const char* label = lists ? "lists of 1000 names" : "no lists";
    if (!lists) {
        std::printf("%-44s %10.1f\n", "floor: handed on only (CallNextHookEx)", Measure(ui, 'X', HC_NOREMOVE));
        std::printf("%-44s %10.1f\n", "features off: Right passed on (no watch work)", Measure(ui, VK_RIGHT));
        std::printf("%-44s %10.1f\n", "features off: 'X' passed on (a switch read)", Measure(ui, 'X'));
    }
    SetValue(L"PLAutoCheck", REG_SZ, yes, sizeof yes);
    SetValue(L"ShowFloatingButton", REG_DWORD, &on, sizeof on);
    bool shown = false;
    ui.Run([&] { shown = pl::IsFloatButtonAppAllowed() && pl::IsNotifierAppAllowed(); });
    std::printf("%-44s %10.1f   (%s)\n", "features on: 'X' (the button's whole test)", Measure(ui, 'X'), label);
    std::printf("%-44s %10.1f   (%s)\n", "features on: Right (no typing key)", Measure(ui, VK_RIGHT), label);
    std::printf("%-44s %10.1f   (%s)\n", "features on: '.' key-down (waits)", Measure(ui, VK_OEM_PERIOD, HC_ACTION, -1),
                label);
    if (!shown) std::printf("the lists refused this program: the figures above are not of the whole test\n");

    if (lists) {
        // The reading alone: the first key of a process with both lists of a feature present.
        pl::AppListFileSource source;
        const pl::AppListPaths paths = {pl::ToU16(files->Paths()[0]), pl::ToU16(files->Paths()[1])};
        std::vector<double> runs;
        for (int run = 0; run < 7; ++run) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            for (int i = 0; i < 20; ++i) pl::DecideAppLists(source, paths, u"notepad.exe");
            QueryPerformanceCounter(&end);
            runs.push_back(Seconds(start, end) * 1e6 / 20);
        }
        std::printf("%-44s %10.1f us, once per process and feature\n", "reading a white and a black list of 1000",
                    Median(runs));
    }
    ui.Run([] { pl::SetFloatButtonShower(nullptr); });
    return 0;
}

int RunChild(const wchar_t* argument) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" " + argument;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return 2;
    }
    WaitForSingleObject(process.hThread, INFINITE);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--set") return RunSet(argc > 2 && std::wstring(argv[2]) == L"lists");
    std::printf("%-44s %10s\n", "hook procedure per key call", "ns");
    std::fflush(stdout);
    const int first = RunChild(L"--set none");
    const int second = RunChild(L"--set lists");
    return first ? first : second;
}
