// The Outlook double, built as "outlook.exe": a main window, compose windows (inspectors) whose editor
// is a "_WwG" window over a Word document of the Word double's model, the Outlook object model
// announced in the running object table as "Outlook.Application", and the test control channel.
//
//   outlook.exe --pipe \\.\pipe\NAME [--release 2003|2007|2010] [--olewindow no]
//
// "--olewindow no": the inspectors do not answer IOleWindow (Word as the mail editor).
//
// Requests beyond the document's (DoubleProgram.h), which act on the active compose window's editor:
//   compose, subject, body [, "meeting"]  -> ok; the compose window opens after this answer, as its
//                                            NewInspector sinks may call the caller back ("inspectors"
//                                            tells when it is open)
//   send                                  -> ok; the user presses Send in the active compose window,
//                                            after this answer (ItemSend's sinks may run a modal dialog)
//   sendstate                             -> ok, "none" | "pending" | "sent" | "cancelled" (the last send)
//   inspectors                            -> ok, number of open inspectors
//   quit                                  -> ok; Quit runs, then the double ends
#include <windows.h>
#include <ole2.h>

#include "OfficeDouble.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "testing/officedoubles/ControlChannel.h"
#include "testing/officedoubles/DocumentView.h"
#include "testing/officedoubles/DoubleProgram.h"
#include "testing/officedoubles/OfficeRegistration.h"
#include "testing/officedoubles/OfficeVersions.h"
#include "testing/officedoubles/OutlookObjects.h"

namespace pl::officedouble {

namespace {

class ExplorerWindow : public WindowBase {
protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

int Run() {
    const std::wstring pipe = CommandLineValue(L"pipe", L"");
    if (pipe.empty()) return 2;
    OutlookRelease release = OutlookRelease::Outlook2010;
    if (!ParseOutlookRelease(CommandLineValue(L"release", L"2010"), release)) return 2;
    SetInspectorsAnswerOleWindow(CommandLineValue(L"olewindow", L"yes") != L"no");

    WindowBase::RegisterWindowClass(kOutlookWindowClass);
    DocumentView::RegisterClass();

    ComPtr<OutlookApplicationObject> application;
    if (FAILED(CreateComInstance<OutlookApplicationObject>(IID_IOutlookApplication, application.OutVoid(),
                                                           OutlookVersionText(release)))) {
        return 3;
    }
    ExplorerWindow explorer;
    RECT place = {20, 20, 720, 540};
    if (!explorer.Create(kOutlookWindowClass, L"Inbox - Outlook", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr,
                         &place)) {
        return 4;
    }

    ActiveObjectAnnouncement announcement;
    if (FAILED(announcement.Announce(L"Outlook.Application", CLSID_OutlookApplicationDouble,
                                     static_cast<IOutlookApplication*>(application.Get())))) {
        return 5;
    }

    std::wstring sendState = L"none";
    ControlChannel channel;
    const bool started = channel.Start(pipe, [&](const std::vector<std::wstring>& request) {
        const std::wstring& verb = request[0];
        std::vector<std::wstring> reply;
        WordDocumentObject* active = application->ActiveDocument();
        if (verb == L"compose" && (request.size() == 3 || request.size() == 4)) {
            const bool meeting = request.size() == 4 && request[3] == L"meeting";
            const std::wstring subject = request[1], body = request[2];
            channel.Later([&, subject, body, meeting] { application->Compose(subject, body, meeting); });
            return std::vector<std::wstring>{L"ok"};
        }
        if (verb == L"send") {
            if (!active) return ErrorReply(L"no compose window");
            sendState = L"pending";
            channel.Later([&] {
                const SendOutcome outcome = application->SendActive();
                sendState = outcome == SendOutcome::Sent ? L"sent" : outcome == SendOutcome::Cancelled ? L"cancelled" : L"none";
            });
            return std::vector<std::wstring>{L"ok"};
        }
        if (verb == L"sendstate") return std::vector<std::wstring>{L"ok", sendState};
        if (verb == L"inspectors") {
            return std::vector<std::wstring>{L"ok", std::to_wstring(application->InspectorCount())};
        }
        if (verb == L"quit") {
            channel.Later([&] {
                application->Quit();
                explorer.Destroy();
            });
            return std::vector<std::wstring>{L"ok"};
        }
        if (active && HandleDocumentRequest(active, request, reply)) return reply;
        return ErrorReply(active ? L"unknown request '" + verb + L"'" : L"no compose window");
    });
    if (!started) return 6;
    const int code = RunMessageLoop();
    announcement.Revoke();
    return code;
}

}  // namespace

}  // namespace pl::officedouble

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return pl::officedouble::RunWithOle(pl::officedouble::Run); }
