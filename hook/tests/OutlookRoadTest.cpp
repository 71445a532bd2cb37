// The check on send end to end: the real resident program from a test program folder installs the real
// hook library for the desktop, which maps it into the Outlook double ("outlook.exe"); a compose window
// typed into sets up the library's plugin there; Send (through the double's control pipe) opens the
// e-mail check dialog, whose summary request goes to the resident program's manager, which asks the
// stand-in server's summary page and sends its answer back to the dialog. The dialog watcher presses
// the dialog's buttons; what the double reports about the send (sent or cancelled) is the verdict. These
// tests type, own the desktop and write the product key and the user's data folder: alone, every lock.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/officedoubles/OfficeDoubleClient.h"
#include "testing/support/Pump.h"
#include "tray/tests/ResidentProgram.h"

namespace {

using pl::officedouble::OfficeDoubleProcess;
using traytest::Components;
using traytest::IndexOf;
using traytest::MessagesOf;
using traytest::ResidentProgram;

const DWORD kDeadlineMs = 20000;
const char kSummaryPath[] = "/client/PHPClient/summary.html";

using pl::officedouble::TopLevelWindowOf;
using pl::officedouble::WordEditorWindowIn;

// The bytes of the user's "LastShowCorrections.html" (empty when there is none).
std::vector<unsigned char> LastCorrectionsFile() {
    wchar_t appData[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK) return {};
    const std::wstring path = std::wstring(appData) + L"\\Penlark\\LastShowCorrections.html";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::vector<unsigned char> bytes(16384);
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

void RemoveLastCorrectionsFile() {
    wchar_t appData[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK) return;
    DeleteFileW((std::wstring(appData) + L"\\Penlark\\LastShowCorrections.html").c_str());
}

class OutlookRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_TRUE(server_.Start());
        RemoveLastCorrectionsFile();
        // A user id: the summary request names it, and the editor's check sends text only with one.
        ASSERT_TRUE(pl::StoreRegistryString(HKEY_CURRENT_USER, pl::kProductKey, pl::kUserIdValue, L"U-8"));
        // No first use, whose sample text would take the editor.
        ASSERT_TRUE(pl::StoreRegistryDword(HKEY_CURRENT_USER, pl::kProductKey, L"IsFirstUse", 0));
    }

    // The resident program with the real hook library, its web requests to the stand-in server. scripted:
    // its road build, whose editor is a scripted writer that takes the first suggestion and saves (the
    // shipped program's editor page cannot be shown under Wine).
    void StartProgram(bool scripted = false) {
        Components components;
        components.keyboardHook = L"Hookwire.dll";
        components.tray64.clear();
        components.engine = !scripted;  // the road build serves the engine itself
        program_.reset(new ResidentProgram(L"outlook-road", components));
        if (scripted) {
            ASSERT_TRUE(program_->Folder().Add(L"pl_enrichment_scripted.exe", L"PLEnrichment.exe"));
        }
        ASSERT_TRUE(program_->Folder().WriteSettings(L"http://127.0.0.1", server_.Port()));
        ASSERT_TRUE(program_->StartAndWaitUntilReady());
        ASSERT_GE(WaitForRecord(L"Successfully installed global 32 bits keyboard hook"), 0)
            << "the resident program installs the hook library";
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const ObservedLogRecord& record : observer_.Records()) {
                std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId),
                            pltest::Narrow(record.message).c_str());
            }
        }
        if (outlook_.ProcessId()) outlook_.Quit();
        if (program_) {
            EXPECT_EQ(1, program_->CloseAndWait());
        }
    }

    // A record of process (0: any) beginning with prefix, from the from-th record on; this thread is
    // pumped meanwhile.
    int WaitForRecord(const std::wstring& prefix, int from = 0, DWORD process = 0, DWORD timeoutMs = kDeadlineMs) {
        int found = -1;
        pltest::PumpUntil([&] { return (found = IndexOf(MessagesOf(observer_, process), prefix, from)) >= 0; },
                          timeoutMs);
        return found;
    }
    int Records(DWORD process = 0) const { return static_cast<int>(MessagesOf(observer_, process).size()); }

    // Outlook running with a compose window of that subject and body, the plugin set up in it by a key
    // typed there.
    void StartOutlook(const std::wstring& subject, const std::wstring& body) {
        ASSERT_TRUE(outlook_.Start(L"outlook.exe"));
        ASSERT_TRUE(outlook_.Compose(subject, body));
        compose_ = TopLevelWindowOf(outlook_.ProcessId(), L"rctrl_renwnd32", subject + L" - Message (HTML)");
        ASSERT_NE(nullptr, compose_);
        SetForegroundWindow(compose_);
        const HWND editor = WordEditorWindowIn(compose_);
        ASSERT_TRUE(pltest::PumpUntil(
            [&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                return GetForegroundWindow() == compose_ &&
                       GetGUIThreadInfo(GetWindowThreadProcessId(compose_, nullptr), &info) &&
                       info.hwndFocus == editor;
            },
            kDeadlineMs));
        keybd_event(VK_F24, 0, 0, 0);
        keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
        ASSERT_GE(WaitForRecord(L"OutlookPlugin attached", 0, outlook_.ProcessId()), 0);
    }

    void Send() { ASSERT_TRUE(outlook_.SendMail()); }
    std::wstring SendState() { return outlook_.LastSendState(kDeadlineMs); }
    int OpenInspectors() { return outlook_.OpenInspectorCount(); }

    // The dialog of this subject once the manager's answer has reached it ("Show Corrections" enabled).
    HWND AnsweredDialog(const std::wstring& subject) {
        const HWND dialog = pltest::FindDialogByCaption(L"Penlark Email Check <" + subject + L">", kDeadlineMs);
        if (!dialog) return nullptr;
        const bool answered =
            pltest::PumpUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, 1003)) != FALSE; }, kDeadlineMs);
        return answered ? dialog : nullptr;
    }

    // The summary page's requests the stand-in server has had.
    std::vector<pltest::SideRequest> SummaryRequests() const {
        std::vector<pltest::SideRequest> found;
        for (const pltest::SideRequest& request : server_.SideRequests()) {
            if (request.path == kSummaryPath) found.push_back(request);
        }
        return found;
    }

    traytest::ProductKeyScope productKey_;
    LogObserver observer_{0};
    pltest::LanguageServerOnHttp server_;
    std::unique_ptr<ResidentProgram> program_;
    OfficeDoubleProcess outlook_;
    HWND compose_ = nullptr;
};

TEST_F(OutlookRoadTest, SendNowSendsTheMailAfterTheServersSummaryReachedTheDialog) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Road", L"helo a apple, i think & more?\r\nFrom: Ann\r\nold quoted text"));
    Send();
    const HWND dialog = AnsweredDialog(L"Road");
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(L"sent", SendState());

    // The server had the mail's own text (above the quoted part), escaped in the query.
    const std::vector<pltest::SideRequest> requests = SummaryRequests();
    ASSERT_EQ(1u, requests.size());
    // (The dialog leaves the spaces as they are; the program's web client escapes them on the way.)
    EXPECT_EQ("serial=U-8&text=helo%20a%20apple%2c%20i%20think%20%26%20more%3f%0d", requests[0].query);
    EXPECT_EQ(u"helo a apple, i think & more?\r", requests[0].values.at("text"));

    // The dialog showed the server's answer: its copy is FF FE and the page in UTF-16 with its 0 unit.
    const std::string page = "<html><body><p>Penlark found 3 possible mistakes in your mail.</p></body></html>";
    std::vector<unsigned char> expected = {0xFF, 0xFE};
    for (char c : page + '\0') {
        expected.push_back(static_cast<unsigned char>(c));
        expected.push_back(0);
    }
    EXPECT_EQ(expected, LastCorrectionsFile());

    // The dialog's end reached the manager.
    EXPECT_GE(WaitForRecord(L"The e-mail check is done (pending e-mail check bitness 1 cleared)", 0, program_->ProcessId()), 0);
}

TEST_F(OutlookRoadTest, CancelSendKeepsTheMailInItsComposeWindow) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Stay", L"Their is a mistake here."));
    Send();
    const HWND dialog = AnsweredDialog(L"Stay");
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDCANCEL, pltest::PressMethod::Click));
    EXPECT_EQ(L"cancelled", SendState());
    EXPECT_EQ(1, OpenInspectors());
    EXPECT_TRUE(IsWindow(compose_));
    EXPECT_EQ(1u, SummaryRequests().size());
    EXPECT_GE(WaitForRecord(L"The e-mail check is done (pending e-mail check bitness 1 cleared)", 0, program_->ProcessId()), 0);
}

TEST_F(OutlookRoadTest, ShowCorrectionsCancelsTheSendAndTheEditorCorrectsTheMailInItsComposeWindow) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(true));
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Fix", L"I has a apple."));
    Send();
    const HWND dialog = AnsweredDialog(L"Fix");
    ASSERT_NE(nullptr, dialog);
    const int from = Records(outlook_.ProcessId());
    ASSERT_TRUE(pltest::PressDialogButton(dialog, 1003, pltest::PressMethod::Click));
    EXPECT_EQ(L"cancelled", SendState());
    EXPECT_EQ(1, OpenInspectors());
    ASSERT_GE(WaitForRecord(L"ItemSend: Show Corrections for the editor window", from, outlook_.ProcessId()), 0);
    // The mail's text reaches the resident program's editor, whose check asks the server ...
    ASSERT_GE(WaitForRecord(L"[scripted writer] text of "), 0) << "the mail's text did not reach the editor";
    EXPECT_TRUE(pltest::PumpUntil(
        [&] {
            for (const pl::ServerRequest& request : server_.Requests()) {
                if (request.text.find(u"I has a apple.") != std::u16string::npos) return true;
            }
            return false;
        },
        kDeadlineMs));
    // ... and the writer's accepted suggestion is written back into the mail, which is still unsent.
    std::wstring text;
    EXPECT_TRUE(pltest::PumpUntil(
        [&] {
            std::vector<std::wstring> values;
            text = outlook_.Ok({L"text"}, &values) ? values[0] : L"<no answer>";
            return text == L"I has an apple.\r";
        },
        kDeadlineMs))
        << pltest::Narrow(text);
    EXPECT_EQ(L"cancelled", SendState());
}

}  // namespace
