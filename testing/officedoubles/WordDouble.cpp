// The Word double, built as "winword.exe": one document in an "OpusApp" main window whose "_WwG"
// document window shows it, the Word object model announced in the running object table as
// "Word.Application", and the test control channel.
//
//   winword.exe --pipe \\.\pipe\NAME [--version 11.0] [--title "Document1 - Word"]
//
// Requests beyond the document's (DoubleProgram.h): "title", text (the main window's title, which the
// hook library reads for the e-mail markers of Word as Outlook's editor); "quit".
#include <windows.h>
#include <ole2.h>

#include "OfficeDouble.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "testing/officedoubles/ControlChannel.h"
#include "testing/officedoubles/DocumentView.h"
#include "testing/officedoubles/DoubleProgram.h"
#include "testing/officedoubles/OfficeRegistration.h"
#include "testing/officedoubles/WordObjects.h"

namespace pl::officedouble {

namespace {

constexpr wchar_t kMainWindowClass[] = L"OpusApp";

class WordMainWindow : public WindowBase {
public:
    HWND Open(const std::wstring& title, WordDocumentObject* document) {
        RECT place = {40, 40, 700, 560};
        HWND window = Create(kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr, &place);
        if (window && !view_.Open(window, document)) return nullptr;
        // The window was activated before its view existed: the focus goes there now, as Word's would.
        if (GetActiveWindow() == window) SetFocus(view_.Handle());
        return window;
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        switch (message) {
        case WM_SIZE:
            view_.FitParent();
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && view_.Handle()) {
                SetFocus(view_.Handle());
                result = 0;
                return true;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        default:
            break;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }

private:
    DocumentView view_;
};

int Run() {
    const std::wstring pipe = CommandLineValue(L"pipe", L"");
    if (pipe.empty()) return 2;
    ComPtr<WordApplicationObject> application;
    if (FAILED(CreateComInstance<WordApplicationObject>(IID_IWordApplication, application.OutVoid(),
                                                        CommandLineValue(L"version", L"11.0")))) {
        return 3;
    }
    WordDocumentObject* document = application->AddDocument(L"Document1");
    if (!document) return 3;

    WindowBase::RegisterWindowClass(kMainWindowClass);
    DocumentView::RegisterClass();
    WordMainWindow main;
    if (!main.Open(CommandLineValue(L"title", L"Document1 - Word"), document)) return 4;

    ActiveObjectAnnouncement announcement;
    if (FAILED(announcement.Announce(L"Word.Application", CLSID_WordApplicationDouble,
                                     static_cast<IWordApplication*>(application.Get())))) {
        return 5;
    }
    ControlChannel channel;
    const bool started = channel.Start(pipe, [&](const std::vector<std::wstring>& request) {
        std::vector<std::wstring> reply;
        if (HandleDocumentRequest(document, request, reply)) return reply;
        if (request[0] == L"title" && request.size() == 2) {
            SetWindowTextW(main.Handle(), request[1].c_str());
            return std::vector<std::wstring>{L"ok"};
        }
        if (request[0] == L"quit") {
            channel.Later([&] { main.Destroy(); });
            return std::vector<std::wstring>{L"ok"};
        }
        return ErrorReply(L"unknown request '" + request[0] + L"'");
    });
    if (!started) return 6;
    const int code = RunMessageLoop();
    announcement.Revoke();
    return code;
}

}  // namespace

}  // namespace pl::officedouble

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return pl::officedouble::RunWithOle(pl::officedouble::Run); }
