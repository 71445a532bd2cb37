#pragma once
// Test doubles of the engine's surroundings: a recording editor, a scripted HTTP transport, a host that
// records message boxes, statistics and what reaches the resident window, and an events listener.

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "engine/EngineEditor.h"
#include "common/proxy/EngineEventsListener.h"
#include "engine/EngineHost.h"
#include "engine/EngineToolWindows.h"
#include "engine/Enrichment.h"
#include "engine/ServerHttpClient.h"
#include "testing/support/Narrow.h"
#include "testing/support/Pump.h"

namespace enginetest {

using pltest::Narrow;
using pltest::PumpPending;
using pltest::PumpUntil;

// Sends the message from a thread of its own (with a time-out) while this thread pumps; the result.
LRESULT SendFromAnotherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------------
// The editor: records every call as one line, "Name(arg,arg)".
class FakeEditor : public pl::ComObject<FakeEditor, pl::EngineEditor> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<FakeEditor, pl::EngineEditor>(IID_IMainHtmlWindow),
        pl::InterfaceEntryOf<FakeEditor, pl::EngineEditor>(IID_IDispatch),
    };

    // What the next editors do: the result of their ShowMainWindow and CreateHidden.
    static HRESULT nextShowResult;
    // Every editor made since the last Clear, in order; each keeps a reference here.
    static std::vector<pl::ComPtr<FakeEditor>>& Made();
    static HRESULT Create(pl::EngineEditor** editor);
    static HRESULT FailToCreate(pl::EngineEditor** editor);

    FakeEditor();
    ~FakeEditor() override;

    std::vector<std::string> calls;
    std::wstring plainText;  // what GetPlAreaTextHelper answers
    // What GetPhraseText and GetPhrasePos answer for a phrase; "phrase" and -1 for any other.
    std::map<ULONG, std::wstring> phraseTexts;
    std::map<ULONG, INT> phrasePositions;
    // What GetEnrichWordByIndex answers, by phrase id, from index 1.
    std::map<INT, std::vector<std::wstring>> enrichWords;
    HWND notifyWindow = nullptr;
    HWND ownerWindow = nullptr;
    bool hidden = false;
    bool destroyed = false;
    int outcome = 2;

    // The calls whose name begins with prefix.
    std::vector<std::string> CallsNamed(const std::string& prefix) const;
    bool Called(const std::string& call) const;
    // The page reports its load to the engine window.
    void ReportPageLoaded();

    // IDispatch (not used by the engine)
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // IMainHtmlWindow
    STDMETHODIMP ShowMainWindow(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) override;
    STDMETHODIMP AssignIdToWord(BSTR word, INT wordId, INT startPosition) override;
    STDMETHODIMP AssignIdToWordsDone() override;
    STDMETHODIMP CheckTextDone(INT errNumber, INT numOfPhrases) override;
    STDMETHODIMP HighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) override;
    STDMETHODIMP HighlightPhrasesDone() override;
    STDMETHODIMP NotifyUndoRedoPhrase(INT, LONG, INT, LONG) override { return Record("NotifyUndoRedoPhrase"); }
    STDMETHODIMP UpdateHighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) override;
    STDMETHODIMP InitializeText(BSTR plainText) override;
    STDMETHODIMP GetResultString(BSTR* result) override;
    STDMETHODIMP SetContextMenuData(BSTR originalWord, SAFEARRAY* grammar, SAFEARRAY* spelling, SAFEARRAY* thesaurus,
                                    SAFEARRAY* enrichment) override;
    STDMETHODIMP GetPlAreaTextHelper(BSTR* text) override;
    STDMETHODIMP GetEnrichWordByIndex(INT, INT, BSTR* word) override;
    STDMETHODIMP AlertConnectionError() override { return Record("AlertConnectionError"); }
    STDMETHODIMP ShowServerFeedback(INT width, INT height, BSTR html) override;
    STDMETHODIMP ShowWaitingAnimation() override { return Record("ShowWaitingAnimation"); }
    STDMETHODIMP HideWaitingAnimation(VARIANT_BOOL isSucceeded, INT clientErrors) override;
    STDMETHODIMP put_MultiLineTextEditor(LONG isMultiLine) override;
    STDMETHODIMP GetWordText(ULONG, BSTR* text) override;
    STDMETHODIMP SetWordText(ULONG, BSTR) override { return Record("SetWordText"); }
    STDMETHODIMP CacheWordsPos() override;
    STDMETHODIMP GetWordPos(ULONG, INT* position) override;
    STDMETHODIMP GetInterWordsText(ULONG, ULONG, BSTR* text) override;
    STDMETHODIMP SetInterWordsText(ULONG, ULONG, BSTR) override { return Record("SetInterWordsText"); }
    STDMETHODIMP GetPhraseText(ULONG phraseId, BSTR* text) override;
    STDMETHODIMP CachePhrasesPos() override { return Record("CachePhrasesPos"); }
    STDMETHODIMP GetPhrasePos(ULONG, LONG, INT* position) override;
    STDMETHODIMP GetPhraseMarginText(ULONG, LONG, BSTR* text) override;
    STDMETHODIMP SetPhraseMarginText(ULONG, LONG, BSTR) override { return Record("SetPhraseMarginText"); }
    STDMETHODIMP EnableUndoButton(LONG isEnabled) override;
    STDMETHODIMP EnableRedoButton(LONG isEnabled) override;

    // The class's own operations
    STDMETHODIMP CreateHidden(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) override;
    STDMETHODIMP SetOwnerWindow(INT64 owner) override;
    STDMETHODIMP InitTranslator(BSTR word, BSTR translation) override;
    void SetOutcome(int value) override { outcome = value; }
    void OnClose() override;
    void DestroyEditorWindow() override;
    void OnFocusPage() override { Record("OnFocusPage"); }
    HWND EditorWindow() const override { return window_; }

private:
    HRESULT Record(const std::string& call);

    HWND window_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// The HTTP transport: answers requests from a script shared by every client of the process, in order.
struct ScriptedReply {
    enum class Kind {
        Answer,     // completes (posted) with result and text
        OpenFails,  // PostAsync and Post fail at once with result
        Never,      // never completes (until aborted)
    };
    Kind kind = Kind::Answer;
    int result = 0;
    std::wstring text;

    static ScriptedReply Text(const std::wstring& answer) { return {Kind::Answer, 0, answer}; }
    static ScriptedReply Failure(int result) { return {Kind::Answer, result, std::wstring()}; }
    static ScriptedReply OpenFailure(int result = 1) { return {Kind::OpenFails, result, std::wstring()}; }
    static ScriptedReply Pending() { return {Kind::Never, 0, std::wstring()}; }
};

struct RecordedRequest {
    std::wstring url;
    std::string body;
    std::wstring name;
    int timeout = -1;
    bool synchronous = false;
    bool get = false;  // a GET of the address, without a body
};

class ScriptedTransport {
public:
    static void Install();    // the engine's HTTP clients come from here
    static void Uninstall();  // back to the system's client
    static void Clear();
    static void Queue(const ScriptedReply& reply);
    static std::vector<RecordedRequest>& Requests();
    // Transfers that were aborted while they ran.
    static int AbortCount();
    // The replies still waiting to be used.
    static size_t Left();
    // From any thread: completes the transfer that waits as Pending with this reply (posted to the
    // thread that owns it). False when none waits.
    static bool ReleasePending(const ScriptedReply& reply);
};

// ---------------------------------------------------------------------------------------------------
// The host: records message boxes (answering IDOK), statistics and activations, and stands in for the
// resident window with a window of its own that records what it is posted.
class RecordingHost : public pl::EngineHost {
public:
    RecordingHost();
    ~RecordingHost() override;

    struct Box {
        std::wstring text, caption;
        UINT type;
    };
    std::vector<Box> boxes;
    std::vector<std::wstring> statistics;
    std::vector<HWND> activated;
    bool singleton = true;
    bool protectedMode = false;  // the process runs in Internet Explorer's protected mode
    bool useRealBoxes = false;  // show real message boxes (a test presses them)
    // The resident window as the system finds it (by its title) instead of the host's own recorder.
    bool findResidentByTitle = false;
    HWND trayWindow = nullptr;  // what FindTrayWindow answers
    std::vector<std::wstring> notepadTexts;

    // Messages posted to the resident window, in order, as their numbers.
    const std::vector<UINT>& ResidentMessages() const;
    HWND ResidentWindow() const;

    int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;
    void ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption) override;
    void AddStatistic(const std::wstring& eventText) override { statistics.push_back(eventText); }
    HWND FindResidentWindow() override;
    void ActivateRootWindow(HWND window) override { activated.push_back(window); }
    bool IsIEProtectedMode() override { return protectedMode; }
    bool IsSingletonEditorEnabled() override { return singleton; }
    HWND FindTrayWindow() override { return trayWindow; }
    bool OpenTextInNotepad(const std::wstring& text) override {
        notepadTexts.push_back(text);
        return true;
    }

    bool HasStatistic(const std::wstring& eventText) const;
    int CountResident(UINT message) const;

private:
    class ResidentWindowRecorder;
    ResidentWindowRecorder* resident_;
};

// ---------------------------------------------------------------------------------------------------
// A window that records the messages it gets (the WM_USER range and WM_COMMAND), each marked as posted
// or sent, and answers sends with `answer`. With a title it can stand in for a window the system finds
// by its title.
class MessageRecorder : public pl::WindowBase {
public:
    explicit MessageRecorder(const wchar_t* title = L"");
    ~MessageRecorder() override;

    struct Received {
        UINT message;
        bool posted;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Received& o) const {
            return message == o.message && posted == o.posted && wParam == o.wParam && lParam == o.lParam;
        }
    };
    std::vector<Received> received;
    LRESULT answer = 7;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static LRESULT CALLBACK SeePosted(int code, WPARAM removal, LPARAM lParam);
    HHOOK hook_ = nullptr;
    MSG posted_ = {};
    bool hasPosted_ = false;
};

// The messages as one line each, for a failure message: "1203 posted (0, 0)".
std::string DescribeMessages(const std::vector<MessageRecorder::Received>& messages);

// ---------------------------------------------------------------------------------------------------
// The tool windows: records which one the engine asked for.
class RecordingToolWindows : public pl::EngineToolWindows {
public:
    std::vector<std::string> opened;
    HWND engineWindow = nullptr;  // the window named by the last request

    HRESULT OpenDictionary(HWND engine, const std::wstring& word) override;
    HRESULT OpenTemplates(HWND engine) override { return Open(engine, "Templates"); }
    HRESULT OpenSettings(HWND engine) override { return Open(engine, "Settings"); }
    HRESULT OpenHelp(HWND engine) override { return Open(engine, "Help"); }
    HRESULT OpenWelcome(HWND engine, HWND* created) override;
    HRESULT OpenPromotion(HWND engine, const std::wstring& url, LONG width, LONG height) override;

private:
    HRESULT Open(HWND engine, const std::string& what);
};

// ---------------------------------------------------------------------------------------------------
class RecordingListener : public pl::IPLEngineEventsListener {
public:
    std::vector<std::pair<std::wstring, int>> words;  // what EnumerateWords hands over (text, start)
    std::vector<std::string> calls;

    int EnumerateWords(pl::EnumerateWordsCallback callback, void* user) override;
    void SetText(const wchar_t* text) override;
    void AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) override;
    void AssignIdToWordsDone() override;
    void HighlightPhrase(const wchar_t* phraseText, int phraseId, int phraseColor, int startPosition) override;
    void HighlightPhrasesDone() override;
};

// Registry and settings of one test: the user id, the stored profiles, nothing else of the product key.
// ReadProfiles gives them in name order.
void ResetProductKey();
void SetUserId(const wchar_t* userId);
void StoreProfiles(const std::vector<std::pair<std::wstring, DWORD>>& profiles);
std::vector<std::pair<std::wstring, DWORD>> ReadProfiles();
// "settings.ini" beside the test program; empty values are left out.
void WriteSettings(const std::wstring& server, int port, int connectTimeout, int profile = -2);
std::wstring ReadSettingsProfile();

// An engine object made in-process.
pl::ComPtr<IEnrichment> CreateEngine(pl::CEnrichment** object = nullptr);
// Removes "settings.ini" beside the test program: the next test program of the folder reads it too.
void RemoveSettings();

// What every engine test starts from: COM on the test thread, a product key that holds only the user
// id, the recording editor and host in place. TearDown resets the engine (when the test made one),
// serves what that posted, puts the system's editor and host back and removes "settings.ini". A
// derived fixture calls SetUp first and TearDown first.
class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(const wchar_t* userId = L"U") : userId_(userId) {}
    void SetUp() override;
    void TearDown() override;

    RecordingHost host_;
    pl::ComPtr<IEnrichment> engine_;
    pl::CEnrichment* object_ = nullptr;

private:
    const wchar_t* userId_;
};

}  // namespace enginetest
