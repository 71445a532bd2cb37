// Writing profiles: the profile query behind dialog 105 before the first check, the profile answer
// mirrored into the registry, and answers that must change nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/framework/Window.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "engine/EngineResources.h"
#include "engine/ServerRequestClient.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/tests/EngineTestSupport.h"
#include "testing/dialogwatcher/DialogWatcher.h"

namespace {

using pl::kProfilesKey;

using namespace enginetest;

typedef std::vector<std::pair<std::wstring, DWORD>> StoredProfiles;

const wchar_t kProfileAnswer[] = L"l\n2\n5\nComprehensive\n9\nCreative-writing\n";

// A thread that waits for a window by caption and does something with it.
class DialogWatch {
public:
    DialogWatch(const wchar_t* caption, std::function<void(HWND)> action) : caption_(caption), action_(std::move(action)) {
        thread_ = CreateThread(nullptr, 0, &DialogWatch::Run, this, 0, nullptr);
    }
    ~DialogWatch() { Join(); }
    void Join() {
        if (!thread_) return;
        // The dialog runs on the test thread; keep its messages moving while the watcher finishes.
        PumpUntil([&] { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }, 15000);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    bool found = false;

private:
    static DWORD WINAPI Run(void* self) {
        DialogWatch* watch = static_cast<DialogWatch*>(self);
        const HWND dialog = pltest::FindDialogByCaption(watch->caption_, 10000);
        watch->found = dialog != nullptr;
        if (dialog) watch->action_(dialog);
        return 0;
    }

    std::wstring caption_;
    std::function<void(HWND)> action_;
    HANDLE thread_ = nullptr;
};

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// Dialog 105 as its resource template describes it (the extended dialog template).
struct TemplateItem {
    int x, y, cx, cy, id;
    std::wstring windowClass, text;
};
struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::wstring caption, font;
    int pointSize = 0;
    std::vector<TemplateItem> items;
};

class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : p_(data) {}
    WORD Word() { WORD v; memcpy(&v, p_, 2); p_ += 2; return v; }
    DWORD Dword() { DWORD v; memcpy(&v, p_, 4); p_ += 4; return v; }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return *p_++; }
    std::wstring Text() {
        std::wstring text;
        for (WORD c = Word(); c != 0; c = Word()) text.push_back(static_cast<wchar_t>(c));
        return text;
    }
    // A string or an ordinal (written as "#n").
    std::wstring TextOrOrdinal() {
        WORD first;
        memcpy(&first, p_, 2);
        if (first == 0xFFFF) {
            Word();
            return L"#" + std::to_wstring(Word());
        }
        return Text();
    }
    void AlignDword(const BYTE* base) { while ((p_ - base) % 4) ++p_; }
    const BYTE* Position() const { return p_; }
    void Skip(size_t bytes) { p_ += bytes; }

private:
    const BYTE* p_;
};

bool LoadDialogTemplate(int id, DialogTemplate& result) {
    const HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!resource) return false;
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    if (!base) return false;
    TemplateReader r(base);
    if (r.Word() != 1 || r.Word() != 0xFFFF) return false;  // not an extended template
    r.Dword();                                              // help id
    r.Dword();                                              // extended style
    result.style = r.Dword();
    const WORD items = r.Word();
    result.x = r.Short();
    result.y = r.Short();
    result.cx = r.Short();
    result.cy = r.Short();
    r.TextOrOrdinal();  // menu
    r.TextOrOrdinal();  // class
    result.caption = r.Text();
    if (result.style & DS_SETFONT) {
        result.pointSize = r.Word();
        r.Word();
        r.Byte();
        r.Byte();
        result.font = r.Text();
    }
    for (WORD i = 0; i < items; ++i) {
        r.AlignDword(base);
        TemplateItem item;
        r.Dword();
        r.Dword();
        r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.id = static_cast<int>(r.Dword());
        item.windowClass = r.TextOrOrdinal();
        item.text = r.TextOrOrdinal();
        r.Skip(r.Word());
        result.items.push_back(item);
    }
    return true;
}

class EngineProfilesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (HasFatalFailure()) return;
        WriteSettings(L"http://127.0.0.1", 80, 3000);
        ScriptedTransport::Clear();
        ScriptedTransport::Install();
        pl::CServerRequestClient::GetProfiles(savedList_);
        pl::CServerRequestClient().SetProfiles({});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ScriptedTransport::Uninstall();
    }

    HRESULT Send(const wchar_t* text, LONG& sent) {
        if (!engine_) engine_ = CreateEngine(&object_);
        pl::Bstr value(text);
        return engine_->SendTextToServer(value.Get(), 0, 1, 0, &sent);  // the answer goes to nobody
    }

    pl::ProfileVector savedList_;
};

TEST_F(EngineProfilesTest, StoredProfilesAreUsedWithoutAskingTheServer) {
    StoreProfiles({{L"General", 998}, {L"Business", 7}});
    WriteSettings(L"http://127.0.0.1", 80, 3000, 7);
    ScriptedTransport::Queue(ScriptedReply::Pending());
    LONG sent = 0;
    ASSERT_EQ(S_OK, Send(L"Helo world", sent));
    EXPECT_EQ(1, sent);
    ASSERT_EQ(1u, ScriptedTransport::Requests().size());
    EXPECT_EQ("3\n0\nU\nv\n7\n10\nHelo world\n", ScriptedTransport::Requests()[0].body);
    EXPECT_EQ(L"http://127.0.0.1", ScriptedTransport::Requests()[0].url);
}

TEST(InitializingDialogTemplate, LayoutAsItIsShown) {
    DialogTemplate dialog;
    ASSERT_TRUE(LoadDialogTemplate(IDD_PL_INITIALIZING, dialog));
    EXPECT_EQ(L"Initializing Penlark", dialog.caption);
    EXPECT_EQ(20, dialog.x);
    EXPECT_EQ(20, dialog.y);
    EXPECT_EQ(160, dialog.cx);
    EXPECT_EQ(50, dialog.cy);
    EXPECT_EQ(8, dialog.pointSize);
    EXPECT_EQ(L"MS Shell Dlg", dialog.font);
    const DWORD frame = DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(frame, dialog.style & frame);
    ASSERT_EQ(2u, dialog.items.size());
    const TemplateItem& text = dialog.items[0];
    EXPECT_EQ(L"#130", text.windowClass);  // static
    EXPECT_EQ(L"Please wait while initializing Penlark...", text.text);
    EXPECT_EQ(std::vector<int>({7, 12, 159, 16}), std::vector<int>({text.x, text.y, text.cx, text.cy}));
    const TemplateItem& cancel = dialog.items[1];
    EXPECT_EQ(L"#128", cancel.windowClass);  // button
    EXPECT_EQ(IDCANCEL, cancel.id);
    EXPECT_EQ(L"Cancel", cancel.text);
    EXPECT_EQ(std::vector<int>({53, 29, 50, 14}), std::vector<int>({cancel.x, cancel.y, cancel.cx, cancel.cy}));
}

TEST_F(EngineProfilesTest, DialogShowsWhileTheProfilesAreAskedForAndTheAnswerClosesIt) {
    ScriptedTransport::Queue(ScriptedReply::Pending());  // the profile query, released by the watcher
    ScriptedTransport::Queue(ScriptedReply::Pending());  // the check
    std::wstring caption, text, button;
    DialogWatch watch(L"Initializing Penlark", [&](HWND dialog) {
        wchar_t title[64] = {};
        GetWindowTextW(dialog, title, 64);
        caption = title;
        text = ControlText(dialog, IDC_PL_INITIALIZING_TEXT);
        button = ControlText(dialog, IDCANCEL);
        ScriptedTransport::ReleasePending(ScriptedReply::Text(kProfileAnswer));
        pltest::WaitForWindowToClose(dialog, 5000);
    });
    LONG sent = 0;
    ASSERT_EQ(S_OK, Send(L"Helo world", sent));
    watch.Join();
    ASSERT_TRUE(watch.found);
    EXPECT_EQ(L"Initializing Penlark", caption);
    EXPECT_EQ(L"Please wait while initializing Penlark...", text);
    EXPECT_EQ(L"Cancel", button);
    EXPECT_EQ(1, sent);
    EXPECT_TRUE(host_.boxes.empty());

    // The profile request, then the check with the first listed profile.
    ASSERT_EQ(2u, ScriptedTransport::Requests().size());
    EXPECT_EQ("3\n0\nU\nl\n", ScriptedTransport::Requests()[0].body);
    EXPECT_EQ(L"QueryProfiles", ScriptedTransport::Requests()[0].name);
    EXPECT_EQ("3\n0\nU\nv\n5\n10\nHelo world\n", ScriptedTransport::Requests()[1].body);
    EXPECT_EQ(StoredProfiles({{L"Creative writing", 9}, {L"General", 5}}), ReadProfiles());
    EXPECT_EQ(L"5", ReadSettingsProfile());
}

TEST_F(EngineProfilesTest, CancellingTheDialogFailsTheCheckWithTheReason) {
    ScriptedTransport::Queue(ScriptedReply::Pending());
    host_.useRealBoxes = true;
    std::wstring boxText;
    DialogWatch watch(L"Initializing Penlark", [&](HWND dialog) {
        pltest::PressDialogButton(dialog, IDCANCEL);
        const HWND box = pltest::FindDialogByCaption(L"Initializing Penlark Error", 5000);
        if (!box) return;
        boxText = pltest::ReadDialogText(box);
        pltest::PressDialogButton(box, IDOK);
    });
    LONG sent = 1;
    EXPECT_EQ(E_FAIL, Send(L"Helo world", sent));
    watch.Join();
    EXPECT_EQ(0, sent);
    EXPECT_EQ(L"Penlark failed to initialize (canceled by the user).\nMake sure you are connected to the internet and try again.",
              boxText);
    EXPECT_EQ(1, ScriptedTransport::AbortCount());
    EXPECT_EQ('c', object_->LastInitStatus());
    EXPECT_TRUE(ReadProfiles().empty());
}

TEST_F(EngineProfilesTest, ProfileQueryThatFailsEndsTheDialogByItselfWithNoConnection) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        const wchar_t* reason;
    };
    for (const Case& c : {Case{"open fails", ScriptedReply::OpenFailure(1), L" (no connection)"},
                          Case{"send fails", ScriptedReply::Failure(2), L" (no connection)"},
                          Case{"server failure", ScriptedReply::Text(L"d\n"), L" (no connection)"},
                          Case{"truncated list", ScriptedReply::Text(L"l\n3\n5\nGeneral\n"), L" (unknown error 102)"}}) {
        SCOPED_TRACE(c.name);
        host_.boxes.clear();
        ScriptedTransport::Queue(c.reply);
        LONG sent = 1;
        EXPECT_EQ(E_FAIL, Send(L"Helo world", sent));
        EXPECT_EQ(0, sent);
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(std::wstring(L"Penlark failed to initialize") + c.reason +
                      L".\nMake sure you are connected to the internet and try again.",
                  host_.boxes.back().text);
        EXPECT_EQ(L"Initializing Penlark Error", host_.boxes.back().caption);
        EXPECT_EQ(nullptr, FindWindowW(nullptr, L"Initializing Penlark"));
    }
}

// The request client alone: how a profile answer reaches the process list, the registry and the
// settings.
class ProfileAnswerTest : public EngineProfilesTest {
protected:
    struct Outcome {
        bool called = false;
        bool success = false;
        char16_t letter = 0;
    };
    static void Done(bool success, char16_t letter, void* outcome) {
        Outcome* o = static_cast<Outcome*>(outcome);
        o->called = true;
        o->success = success;
        o->letter = letter;
    }
    Outcome Query(pl::CServerRequestClient& client, const ScriptedReply& reply) {
        ScriptedTransport::Queue(reply);
        Outcome outcome;
        client.QueryProfiles(&ProfileAnswerTest::Done, &outcome);
        PumpUntil([&] { return outcome.called; });
        return outcome;
    }
};

TEST_F(ProfileAnswerTest, AListIsMirroredIntoTheRegistryKeepingStoredNumbers) {
    StoreProfiles({{L"general", 998}, {L"Old", 3}});
    pl::CServerRequestClient client;
    const Outcome outcome = Query(client, ScriptedReply::Text(kProfileAnswer));
    ASSERT_TRUE(outcome.called);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(u'l', outcome.letter);
    pl::ProfileVector list;
    pl::CServerRequestClient::GetProfiles(list);
    EXPECT_EQ(pl::ProfileVector({{5, u"General"}, {9, u"Creative writing"}}), list);
    EXPECT_EQ(5, client.CurrentProfileNumber());
    // The stored "general" keeps its number; the new name is written; the name no longer listed goes.
    EXPECT_EQ(StoredProfiles({{L"Creative writing", 9}, {L"general", 998}}), ReadProfiles());
}

TEST_F(ProfileAnswerTest, UnusableAnswersChangeNeitherTheStoredProfilesNorTheCurrentOne) {
    StoreProfiles({{L"General", 998}, {L"Business", 7}});
    WriteSettings(L"http://127.0.0.1", 80, 3000, 7);
    pl::CServerRequestClient client;
    client.SetProfiles({{998, u"General"}, {7, u"Business"}});
    const std::wstring longStatus = L"l" + std::wstring(299, L'x') + L"\n2\n5\nA\n9\nB\n";
    struct Case {
        const char* name;
        ScriptedReply reply;
        char16_t letter;
    };
    for (const Case& c : {Case{"truncated", ScriptedReply::Text(L"l\n3\n5\nGeneral\n9\n"), u'f'},
                          Case{"count not a number", ScriptedReply::Text(L"l\nx\n5\nGeneral\n"), u'f'},
                          Case{"negative count", ScriptedReply::Text(L"l\n-1\n"), u'f'},
                          Case{"status line too long", ScriptedReply::Text(longStatus), u'f'},
                          Case{"invalid status", ScriptedReply::Text(L"z\n1\n5\nA\n"), u'f'},
                          Case{"empty", ScriptedReply::Text(L""), u'f'},
                          Case{"aborted", ScriptedReply::Failure(7), u'c'},
                          Case{"timed out", ScriptedReply::Failure(8), u'n'}}) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Query(client, c.reply);
        ASSERT_TRUE(outcome.called);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(c.letter, outcome.letter);
        EXPECT_EQ(StoredProfiles({{L"Business", 7}, {L"General", 998}}), ReadProfiles());
        pl::ProfileVector list;
        pl::CServerRequestClient::GetProfiles(list);
        EXPECT_EQ(2u, list.size());
        EXPECT_EQ(7, client.GetCurrentProfileId());
        EXPECT_EQ(L"7", ReadSettingsProfile());
    }
}

TEST_F(ProfileAnswerTest, AnEmptyListFromTheServerEmptiesTheStoredProfilesButNeverWritesMinusOne) {
    StoreProfiles({{L"General", 998}});
    WriteSettings(L"http://127.0.0.1", 80, 3000, 998);
    pl::CServerRequestClient client;
    const Outcome outcome = Query(client, ScriptedReply::Text(L"e\n0\n"));
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(ReadProfiles().empty());
    EXPECT_EQ(-1, client.GetCurrentProfileId());
    EXPECT_EQ(L"998", ReadSettingsProfile());
}

TEST_F(ProfileAnswerTest, SentenceBodiesInBothEncodingsAndTheAddress) {
    StoreProfiles({{L"General", 998}});
    WriteSettings(L"HTTP://Check.Example.Test", 8080, 2500);
    pl::CServerRequestClient client;
    client.SetUserId(L"U");
    client.SetProfiles({{998, u"General"}});
    client.GetCurrentProfileId();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    client.QuerySentence(u"abc", 998, nullptr, nullptr);
    // A profile of 1 or less keeps the current one; UTF-8 mode adds the NUL.
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", 0, KEY_SET_VALUE, &key);
    const DWORD on = 1;
    RegSetValueExW(key, L"SendTextInUtf8", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    ScriptedTransport::Queue(ScriptedReply::Pending());
    client.QuerySentence(u"ab\u00e9", 1, nullptr, nullptr);
    ASSERT_EQ(2u, ScriptedTransport::Requests().size());
    EXPECT_EQ("3\n0\nU\nv\n998\n3\nabc\n", ScriptedTransport::Requests()[0].body);
    EXPECT_EQ(std::string("3\n0\nU\nv\n998\n3\nab\xc3\xa9\n") + '\0', ScriptedTransport::Requests()[1].body);
    EXPECT_EQ(L"http://check.example.test:8080", ScriptedTransport::Requests()[0].url);
    EXPECT_EQ(2500, ScriptedTransport::Requests()[0].timeout);
}

TEST_F(ProfileAnswerTest, ARequestsTimeoutIsTheConnectTimeoutOrTheDefaultWhenItIsNoPositiveNumber) {
    // A timeout of 0 would have the request's watchdog end it 100 ms after it started; a negative one
    // would let it wait for ever.
    const struct {
        const wchar_t* setting;
        int timeout;
    } cases[] = {{L"0", 3000}, {L"-5", 3000}, {L"letters", 3000}, {L"", 3000}, {L"2500", 2500}, {L"1", 1}};
    StoreProfiles({{L"General", 998}});
    for (const auto& c : cases) {
        WriteSettings(L"http://127.0.0.1", 8080, -1);
        WritePrivateProfileStringW(L"main", L"ConnectTimeout", c.setting,
                                   (pl::GetModuleFolder(nullptr) + L"settings.ini").c_str());
        ScriptedTransport::Clear();
        pl::CServerRequestClient client;
        client.SetUserId(L"U");
        client.SetProfiles({{998, u"General"}});
        client.GetCurrentProfileId();
        ScriptedTransport::Queue(ScriptedReply::Pending());
        client.QuerySentence(u"abc", 998, nullptr, nullptr);
        Query(client, ScriptedReply::Failure(2));
        ASSERT_EQ(2u, ScriptedTransport::Requests().size()) << c.setting;
        for (const RecordedRequest& request : ScriptedTransport::Requests()) {
            EXPECT_EQ(c.timeout, request.timeout) << c.setting << " " << request.name;
        }
        EXPECT_EQ(c.timeout, client.ConnectTimeout()) << c.setting;  // the add-word and report requests' one
    }
}

TEST_F(EngineProfilesTest, AnalyzeWhileACheckIsInFlightLeavesTheCheckRunning) {
    StoreProfiles({{L"General", 998}});
    ScriptedTransport::Queue(ScriptedReply::Pending());
    LONG sent = 0;
    ASSERT_EQ(S_OK, Send(L"Helo world", sent));
    ASSERT_EQ(1, sent);
    ScriptedTransport::Queue(ScriptedReply::Text(L"analysed"));
    pl::Bstr text(L"[*Helo*Hello*] world"), answer;
    ASSERT_EQ(S_OK, engine_->AnalyzeSentence(text.Get(), answer.Out()));
    EXPECT_EQ(L"analysed", answer.ToString());
    ASSERT_EQ(2u, ScriptedTransport::Requests().size());
    EXPECT_TRUE(ScriptedTransport::Requests()[1].synchronous);
    EXPECT_EQ(0u, ScriptedTransport::Requests()[1].body.find("3\n0\nU\na\n998\n"));
    // The check goes on: nothing aborted it, it is still waiting for its answer, and when the answer
    // comes the sender is free again, although the answer went to no window of the engine.
    EXPECT_EQ(0, ScriptedTransport::AbortCount());
    EXPECT_TRUE(object_->IsBusy());
    ASSERT_TRUE(ScriptedTransport::ReleasePending(
        ScriptedReply::Text(std::wstring(L"0\n"))));
    EXPECT_TRUE(PumpUntil([&] { return !object_->IsBusy(); }));
}


TEST_F(ProfileAnswerTest, NamesBeyondAsciiStayStoredAcrossRefreshes) {
    StoreProfiles({{L"\u00C9tude", 12}});
    pl::CServerRequestClient client;
    for (int refresh = 1; refresh <= 3; ++refresh) {
        SCOPED_TRACE(refresh);
        const Outcome outcome = Query(client, ScriptedReply::Text(L"l\n2\n12\n\u00C9tude\n5\nGeneral\n"));
        ASSERT_TRUE(outcome.success);
        EXPECT_EQ(StoredProfiles({{L"\u00C9tude", 12}, {L"General", 5}}), ReadProfiles());
    }
}

TEST_F(ProfileAnswerTest, AnEmptyProfileNameWritesNothing) {
    pl::CServerRequestClient client;
    const Outcome outcome = Query(client, ScriptedReply::Text(L"l\n2\n5\n\n9\nB\n"));
    ASSERT_TRUE(outcome.success);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kProfilesKey, 0, KEY_READ, &key));
    DWORD type = 0, size = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size));
    RegCloseKey(key);
    EXPECT_EQ(StoredProfiles({{L"B", 9}}), ReadProfiles());
}

TEST_F(ProfileAnswerTest, InProtectedModeTheListIsKeptInMemoryOnly) {
    StoreProfiles({{L"Old", 3}});
    WriteSettings(L"http://127.0.0.1", 80, 3000, 77);  // a profile the server does not list
    host_.protectedMode = true;
    pl::CServerRequestClient client;
    Outcome outcome = Query(client, ScriptedReply::Text(kProfileAnswer));
    EXPECT_TRUE(outcome.success);
    pl::ProfileVector list;
    pl::CServerRequestClient::GetProfiles(list);
    EXPECT_EQ(pl::ProfileVector({{5, u"General"}, {9, u"Creative writing"}}), list);
    // The registry is neither written nor cleaned, and the choice of profile is not written back.
    EXPECT_EQ(StoredProfiles({{L"Old", 3}}), ReadProfiles());
    EXPECT_EQ(5, client.GetCurrentProfileId());
    EXPECT_EQ(L"77", ReadSettingsProfile());

    // The same answer outside protected mode is mirrored, and the choice is written back.
    host_.protectedMode = false;
    outcome = Query(client, ScriptedReply::Text(kProfileAnswer));
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(StoredProfiles({{L"Creative writing", 9}, {L"General", 5}}), ReadProfiles());
    EXPECT_EQ(5, client.GetCurrentProfileId());
    EXPECT_EQ(L"5", ReadSettingsProfile());
}

TEST_F(EngineProfilesTest, AnalyzeInProtectedModeLeavesTheCheckInFlightRunning) {
    // In protected mode the profiles stay in memory, so every check and every analyze asks for them.
    host_.protectedMode = true;
    ScriptedTransport::Queue(ScriptedReply::Text(kProfileAnswer));  // before the check
    ScriptedTransport::Queue(ScriptedReply::Pending());              // the check
    ScriptedTransport::Queue(ScriptedReply::Text(kProfileAnswer));  // before the analyze
    ScriptedTransport::Queue(ScriptedReply::Text(L"analysed"));
    LONG sent = 0;
    ASSERT_EQ(S_OK, Send(L"Helo world", sent));
    ASSERT_EQ(1, sent);
    EXPECT_TRUE(ReadProfiles().empty());
    pl::Bstr text(L"Helo world"), answer;
    ASSERT_EQ(S_OK, engine_->AnalyzeSentence(text.Get(), answer.Out()));
    EXPECT_EQ(L"analysed", answer.ToString());
    ASSERT_EQ(4u, ScriptedTransport::Requests().size());
    EXPECT_EQ(L"QueryProfiles", ScriptedTransport::Requests()[2].name);
    // The profile query did not take the check's transfer: the check still ends with its answer.
    EXPECT_EQ(0, ScriptedTransport::AbortCount());
    EXPECT_TRUE(object_->IsBusy());
    ASSERT_TRUE(ScriptedTransport::ReleasePending(ScriptedReply::Text(L"0\n")));
    EXPECT_TRUE(PumpUntil([&] { return !object_->IsBusy(); }));
}

// A window of the test thread that makes a call when it is posted kRun: a check that reaches the engine
// from whatever message loop runs (the resident program's proxy window receives its texts that way).
class CallWhenPosted : public pl::WindowBase {
public:
    static const UINT kRun = WM_APP + 21;
    explicit CallWhenPosted(std::function<void()> call) : call_(std::move(call)) {
        RegisterWindowClass(L"PLEngineTestCallWhenPosted");
        Create(L"PLEngineTestCallWhenPosted", L"", 0);
    }
    volatile LONG ran = 0;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != kRun) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        call_();
        InterlockedExchange(&ran, 1);
        result = 0;
        return true;
    }

private:
    std::function<void()> call_;
};

TEST_F(EngineProfilesTest, ACheckFromInsideTheDialogIsRefusedAsBusy) {
    engine_ = CreateEngine(&object_);
    ScriptedTransport::Queue(ScriptedReply::Pending());  // the profile query, released by the watcher
    ScriptedTransport::Queue(ScriptedReply::Pending());  // the first check
    HRESULT nested = E_NOTIMPL;
    CallWhenPosted reentry([&] {
        pl::Bstr text(L"second text");
        nested = engine_->CheckText(0, 0, text.Get(), 1);
    });
    bool closedByAnswer = false;
    DialogWatch watch(L"Initializing Penlark", [&](HWND dialog) {
        PostMessageW(reentry.Handle(), CallWhenPosted::kRun, 0, 0);
        for (int i = 0; i < 250 && !reentry.ran; ++i) Sleep(20);
        ScriptedTransport::ReleasePending(ScriptedReply::Text(kProfileAnswer));
        closedByAnswer = pltest::WaitForWindowToClose(dialog, 5000);
        // A dialog left open (a nested one ended the query) must not hold the test.
        for (HWND left; (left = pltest::FindDialogByCaption(L"Initializing Penlark", 200)) != nullptr;) {
            pltest::PressDialogButton(left, IDCANCEL);
            pltest::WaitForWindowToClose(left, 2000);
        }
    });
    pl::Bstr text(L"first text");
    EXPECT_EQ(S_OK, engine_->CheckText(0, 0, text.Get(), 1));
    watch.Join();
    ASSERT_TRUE(watch.found);
    EXPECT_TRUE(reentry.ran);
    EXPECT_EQ(S_FALSE, nested);
    EXPECT_TRUE(closedByAnswer);
    // One profile query, then the first check alone; one editor.
    ASSERT_EQ(2u, ScriptedTransport::Requests().size());
    EXPECT_EQ("3\n0\nU\nl\n", ScriptedTransport::Requests()[0].body);
    EXPECT_EQ("3\n0\nU\nv\n5\n10\nfirst text\n", ScriptedTransport::Requests()[1].body);
    EXPECT_EQ(0, ScriptedTransport::AbortCount());
    EXPECT_EQ(1u, FakeEditor::Made().size());
    EXPECT_TRUE(object_->IsBusy());
}

}  // namespace
