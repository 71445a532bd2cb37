#pragma once
// An engine object for the proxies' tests: it answers the IEnrichment calls that the editor server
// makes as a test sets them up, records them, and calls its events listener as the real engine does
// (during CheckText: the client's words are enumerated, then their ids given out in order). Every
// other method answers E_NOTIMPL. It makes no window and sends nothing: a test plays the engine's
// outcome messages itself, at the server's window.

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/proxy/EngineEventsListener.h"

namespace pltest {

struct EnumeratedWord {
    std::wstring text;
    int startPosition = 0;
};

class FakeEnrichment : public pl::ComObject<FakeEnrichment, IEnrichment> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<FakeEnrichment, IEnrichment>(IID_IEnrichment),
        pl::InterfaceEntryOf<FakeEnrichment, IEnrichment>(IID_IDispatch),
    };

    // A new object with one reference, for the caller to own.
    static FakeEnrichment* Create();

    // What the calls answer.
    HRESULT checkResult = S_OK;
    bool assignIds = true;             // ids 1, 2, ... for the enumerated words, then the end of the list
    std::wstring editorText = L"the editor's text";
    HRESULT editorTextResult = S_OK;
    std::map<UINT, std::wstring> wordTexts;  // GetWordText; a missing id fails
    UINT updatedBeforeWordId = 0;            // GetInterWordsText
    std::wstring interWordsText;
    HWND editorWindow = nullptr;             // GetEditorWindow

    // What it was asked.
    struct CheckCall {
        HWND parent = nullptr;
        HWND notify = nullptr;
        std::wstring text;
        LONG multiLine = 0;
        std::vector<EnumeratedWord> words;
    };
    std::vector<CheckCall> checks;
    int closeEditorCalls = 0;
    int cacheWordsPosCalls = 0;
    int cacheEditorTextCalls = 0;
    struct DictionaryCall {
        HWND parent = nullptr;
        std::wstring word, translation;
    };
    std::vector<DictionaryCall> dictionaryCalls;
    std::vector<std::pair<UINT, UINT>> interWordsCalls;
    pl::IPLEngineEventsListener* Listener() const { return listener_; }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    // IEnrichment
    STDMETHODIMP GetEditorWindow(INT64* hWnd) override;
    STDMETHODIMP LoadTextWithEvents(INT64, INT64, BSTR, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP CheckNewText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP CheckText(INT64 hParentWnd, INT64 hNotifyWnd, BSTR plainText, LONG isEditorMultiLine) override;
    STDMETHODIMP CheckNextText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP SetEngineEventsListener(INT64 pListener) override;
    STDMETHODIMP OpenSettingsWindow() override { return E_NOTIMPL; }
    STDMETHODIMP OpenDictionaryWindow(INT64 hParentWnd, BSTR wordUnderMouse, BSTR translateText) override;
    STDMETHODIMP OpenTemplatesWindow() override { return E_NOTIMPL; }
    STDMETHODIMP OpenWelcomeWindow(INT64, INT64*) override { return E_NOTIMPL; }
    STDMETHODIMP OpenHelpWindow() override { return E_NOTIMPL; }
    STDMETHODIMP OpenPromotionWindow(BSTR, LONG, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP AnalyzeSentence(BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetDefaultText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP SendTextToServer(BSTR, INT, LONG, INT64, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetWordInfoByStartPos(INT, BSTR*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetContextMenuData(UINT, BSTR*, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Reset() override { return S_OK; }
    STDMETHODIMP CloseEditor() override;
    STDMETHODIMP CacheEditorText() override;
    STDMETHODIMP GetEditorText(BSTR* plainText) override;
    STDMETHODIMP GetPhraseText(UINT, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP CacheWordsPos() override;
    STDMETHODIMP GetWordText(UINT wordId, BSTR* word) override;
    STDMETHODIMP GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT* updatedBeforeWordId,
                                   BSTR* text) override;

private:
    static int CollectWord(const wchar_t* wordText, int startPosition, void* user);

    pl::IPLEngineEventsListener* listener_ = nullptr;
};

// The server's engine creator that hands out the object that the next creation should use (or a new
// one when none is given); the creator's own reference goes to the server.
void SetNextFakeEngine(FakeEnrichment* engine);
HRESULT CreateFakeEngine(IEnrichment** engine);
// A creator that fails, as when the engine library is not registered.
HRESULT FailToCreateEngine(IEnrichment** engine);

}  // namespace pltest
