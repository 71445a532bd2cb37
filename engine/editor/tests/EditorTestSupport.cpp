#include "engine/editor/tests/EditorTestSupport.h"

#include <shlobj.h>

#include <fstream>

#include "common/services/Registry.h"
#include "engine/EngineMessages.h"
#include "engine/PointerMessages.h"
#include "engine/pagemodel/PlainText.h"

namespace pltest {

const wchar_t kFullPageScript[] =
    L"var plainText = '';\n"
    L"function OnInitText(t) {} function OnInitTranslator(w, t) {}\n"
    L"function OnAssignIdToWord(w, id, s, r) {} function OnAssignIdToWordsDone() {}\n"
    L"function OnCheckTextDone(e, n) {} function OnHighlightPhrase(t, id, c, s, r) {}\n"
    L"function OnHighlightPhrasesDone() {} function OnUndoRedoPhrase(id, u, c, s) {}\n"
    L"function ShowServerFeedbackNew(w, h, html) {} function Show_WaitingScreen() {}\n"
    L"function Hide_WaitingScreen() {} function Show_ConnectionErrorWarning() {}\n"
    L"function GetPlainText() { return plainText; } function ResetEditor() {}\n"
    L"function RecheckContent() {} function closePlWindow() {}\n"
    L"function OnExternalKeyDown(k, c) { return true; } function OnExternalKeyUp(k, c) {}\n"
    L"function EnableUndoButton(b) {} function EnableRedoButton(b) {}\n"
    L"function SetWordText(id, t) {} function SetInterWordsText(a, b, t) { throw new Error('no'); }\n";

namespace {

const wchar_t kNotifyClass[] = L"PLEditorTestNotify";

std::u16string DecimalOf(size_t value) {
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value);
    return text;
}

// The page model over an in-memory text area; a range is given to the page as "start-end", or as an
// empty value.
class MemoryPageAccess : public pl::EditorPageAccess {
public:
    MemoryPageAccess(const std::u16string& areaHtml, bool emptyRanges)
        : document_(u"<div id=\"plArea\">" + areaHtml + u"</div>"), emptyRanges_(emptyRanges) {}

    pl::PageDocument& Document() override { return document_; }
    pl::PageNodePtr TextArea() override { return document_.FindById(u"plArea"); }
    pl::PageNodePtr NodeOfElement(IDispatch*) override { return nullptr; }
    void MakeTextRange(const pl::PageTextRange& range, VARIANT* out) override {
        if (emptyRanges_) return;
        pl::PlainTextCursor start(TextArea(), true);
        const size_t from = pl::TextBetween(start, range.start).size();
        const size_t to = pl::TextBetween(start, range.end).size();
        const std::u16string text = DecimalOf(from) + u"-" + DecimalOf(to);
        V_VT(out) = VT_BSTR;
        V_BSTR(out) = SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<UINT>(text.size()));
    }

private:
    pl::MemoryDocument document_;
    bool emptyRanges_;
};

}  // namespace

NotifyRecorder::NotifyRecorder(const wchar_t* title) {
    RegisterWindowClass(kNotifyClass);
    Create(kNotifyClass, title, WS_POPUP);
}

std::vector<ReceivedMessage> NotifyRecorder::Named(UINT message) const {
    std::vector<ReceivedMessage> found;
    for (const ReceivedMessage& m : received) {
        if (m.message == message) found.push_back(m);
    }
    return found;
}

bool NotifyRecorder::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        ReceivedMessage m = {message, data->dwData, 0, L"", L"", {}};
        const unsigned char* bytes = static_cast<const unsigned char*>(data->lpData);
        m.bytes.assign(bytes, bytes + data->cbData);
        received.push_back(m);
        result = 1;
        return true;
    }
    if (message >= WM_USER && message < 0x8000) {
        ReceivedMessage m = {message, wParam, lParam, L"", L"", {}};
        if (message == pl::WM_PL_NOTIFY_WORD_DATA && wParam) {
            const pl::WordDataRecord* record = reinterpret_cast<const pl::WordDataRecord*>(wParam);
            m.wordText = record->wordText ? record->wordText : L"";
            m.wParam = static_cast<WPARAM>(record->startPosition);
        }
        if (pl::IsPointerMessage(message) && message != pl::WM_PL_NOTIFY_WORD_DATA) {
            m.text = wParam ? reinterpret_cast<const wchar_t*>(wParam) : L"(null)";
            m.wParam = 0;
        }
        received.push_back(m);
        const auto answer = answers.find(message);
        result = answer == answers.end() ? 1 : answer->second;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

EditorFixture::EditorFixture() : script_(kFullPageScript) {
    pl::SetEngineHost(&host);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"pl_editor_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    CreateDirectoryW((folder_ + L"gui").c_str(), nullptr);
    previousAccess_ = pl::SetEditorPageAccessFactory(
        [this](IDispatch*) { return std::unique_ptr<pl::EditorPageAccess>(new MemoryPageAccess(areaHtml_, emptyRanges_)); });
}

EditorFixture::~EditorFixture() {
    if (editor_) editor_->DestroyEditorWindow();
    editor_ = nullptr;
    pl::SetEditorPageAccessFactory(previousAccess_);
    pl::SetEngineHost(nullptr);
    DeleteFileW((folder_ + L"gui\\index.html").c_str());
    RemoveDirectoryW((folder_ + L"gui").c_str());
    RemoveDirectoryW(folder_.c_str());
}

void EditorFixture::WritePage() {
    std::wstring page = L"<html><head><title>editor</title></head><body><script>" + script_ + L"</script></body></html>";
    std::string bytes(page.begin(), page.end());  // the test pages are ASCII
    const HANDLE file = CreateFileW((folder_ + L"gui\\index.html").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

pl::MainHtmlWindow& EditorFixture::Open(bool hidden, bool reportLoad) {
    WritePage();
    if (!editor_) {
        pl::EngineEditor* created = nullptr;
        pl::CreateMainHtmlWindowEditor(&created);
        editor_ = pl::ComPtr<pl::MainHtmlWindow>::Adopt(static_cast<pl::MainHtmlWindow*>(created));
        editor_->SetPageFolder(folder_);
    }
    INT64 window = 0;
    const INT64 notifyWindow = static_cast<INT64>(reinterpret_cast<INT_PTR>(notify.Handle()));
    const HRESULT hr = hidden ? editor_->CreateHidden(0, notifyWindow, &window) : editor_->ShowMainWindow(0, notifyWindow, &window);
    if (SUCCEEDED(hr)) {
        Browser().Complete();  // the blank document, into which the page is written
        Browser().Complete();  // the page
        if (reportLoad) editor_->OnLoadDone();
    }
    return *editor_.Get();
}

std::vector<std::wstring> EditorFixture::CallsTo(const std::wstring& name) {
    std::vector<std::wstring> calls;
    for (const ScriptCall& call : Browser().Record().scriptCalls) {
        if (call.name != name) continue;
        std::wstring joined;
        for (size_t i = 0; i < call.arguments.size(); ++i) joined += (i ? L"," : L"") + call.arguments[i];
        calls.push_back(joined);
    }
    return calls;
}

ProductDword::ProductDword(const wchar_t* name, DWORD value) : name_(name) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
}

ProductDword::~ProductDword() { pl::DeleteRegistryValue(HKEY_CURRENT_USER, pl::kProductKey, name_.c_str()); }

}  // namespace pltest
