// The translator's side: loads the hook library from this program's folder, sets the hook, asks the
// target window for its text the way the translator program does, and reports what came back.
//   pl_dicthook_translator <target window> <x> <y> <report window>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/core/PacketCodec.h"
#include "translatorhook/tests/DictHookTestProtocol.h"

namespace {

typedef BOOL(WINAPI* HookEntry)();

const wchar_t kReplyClass[] = L"PLTestTranslatorReply";
const ULONG_PTR kTranslateTextKind = 0x3333;
const UINT kRequestTimeoutMs = 30000;

struct Answers {
    uint32_t count = 0;
    uint32_t kind = 0;
    uint32_t bytes = 0;
    bool wellFormed = false;
    std::u16string text;
} g_answers;

// An answer is one UTF-16 text with its terminating 0 unit and no 0 unit before it.
void TakeAnswer(const COPYDATASTRUCT& data) {
    ++g_answers.count;
    g_answers.kind = static_cast<uint32_t>(data.dwData);
    g_answers.bytes = data.cbData;
    g_answers.text.clear();
    g_answers.wellFormed = false;
    if (data.lpData == nullptr || data.cbData < 2 || data.cbData % 2 != 0) return;
    const char16_t* units = static_cast<const char16_t*>(data.lpData);
    const size_t count = data.cbData / 2;
    size_t length = 0;
    while (length < count && units[length] != 0) ++length;
    g_answers.wellFormed = length == count - 1;
    g_answers.text.assign(units, length);
}

LRESULT CALLBACK ReplyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        TakeAnswer(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring LibraryPath() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"PLDictHook.dll";
}

bool Ask(HWND target, UINT message, HWND reply, LPARAM point) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(target, message, reinterpret_cast<WPARAM>(reply), point, SMTO_NORMAL, kRequestTimeoutMs,
                               &result) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) return 2;
    HWND target = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi64(argv[1])));
    const int x = _wtoi(argv[2]), y = _wtoi(argv[3]);
    HWND report = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi64(argv[4])));

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ReplyProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kReplyClass;
    if (!RegisterClassW(&windowClass)) return 3;
    HWND reply = CreateWindowExW(0, kReplyClass, L"translator reply", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!reply) return 3;

    HMODULE library = LoadLibraryW(LibraryPath().c_str());
    if (!library) return 4;
    HookEntry install = reinterpret_cast<HookEntry>(reinterpret_cast<void*>(GetProcAddress(library, "InstallHook")));
    HookEntry uninstall = reinterpret_cast<HookEntry>(reinterpret_cast<void*>(GetProcAddress(library, "UnInstallHook")));
    if (!install || !uninstall) return 4;

    const UINT translateMessage = RegisterWindowMessageW(L"GetTranslateTextMsg");
    // The point as the translator packs it: x in the low word, y in the high word.
    const LPARAM point = static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));

    const BOOL installFirst = install();
    const BOOL installSecond = install();
    const bool sent = Ask(target, translateMessage, reply, point);
    const uint32_t answersDuringSend = g_answers.count;
    const Answers answer = g_answers;
    const BOOL uninstallFirst = uninstall();
    const BOOL uninstallSecond = uninstall();
    Ask(target, translateMessage, reply, point);
    const uint32_t answersAfterUninstall = g_answers.count - answersDuringSend;

    pl::PacketWriter packet;
    for (uint32_t value : {static_cast<uint32_t>(installFirst), static_cast<uint32_t>(installSecond),
                           static_cast<uint32_t>(sent), answersDuringSend, answer.kind, answer.bytes,
                           static_cast<uint32_t>(answer.wellFormed), static_cast<uint32_t>(uninstallFirst),
                           static_cast<uint32_t>(uninstallSecond), answersAfterUninstall}) {
        packet.AppendDword(value);
    }
    packet.AppendString(answer.text);
    COPYDATASTRUCT data = {dicthooktest::kTranslatorReportKind, static_cast<DWORD>(packet.Size()),
                           const_cast<uint8_t*>(packet.Bytes().data())};
    DWORD_PTR result = 0;
    const bool reported = SendMessageTimeoutW(report, WM_COPYDATA, reinterpret_cast<WPARAM>(reply),
                                              reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &result) != 0;
    DestroyWindow(reply);
    FreeLibrary(library);
    return reported ? 0 : 5;
}
