#include "testing/proxypeer/FakeEnrichment.h"

#include "common/wire/WireHandle.h"

namespace pltest {

namespace {

FakeEnrichment* g_next = nullptr;

std::wstring Text(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : std::wstring(); }

HRESULT Out(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

constexpr pl::InterfaceEntry FakeEnrichment::kInterfaces[];

FakeEnrichment* FakeEnrichment::Create() {
    FakeEnrichment* engine = new FakeEnrichment();
    engine->AddRef();
    return engine;
}

STDMETHODIMP FakeEnrichment::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}
STDMETHODIMP FakeEnrichment::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP FakeEnrichment::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
STDMETHODIMP FakeEnrichment::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

STDMETHODIMP FakeEnrichment::GetEditorWindow(INT64* hWnd) {
    if (!hWnd) return E_POINTER;
    *hWnd = pl::HandleToWire(editorWindow);
    return S_OK;
}

int FakeEnrichment::CollectWord(const wchar_t* wordText, int startPosition, void* user) {
    auto* words = static_cast<std::vector<EnumeratedWord>*>(user);
    words->push_back({wordText ? wordText : L"", startPosition});
    return 1;
}

STDMETHODIMP FakeEnrichment::CheckText(INT64 hParentWnd, INT64 hNotifyWnd, BSTR plainText, LONG isEditorMultiLine) {
    CheckCall call;
    call.parent = pl::HandleFromWire(hParentWnd);
    call.notify = pl::HandleFromWire(hNotifyWnd);
    call.text = Text(plainText);
    call.multiLine = isEditorMultiLine;
    if (listener_) listener_->EnumerateWords(&FakeEnrichment::CollectWord, &call.words);
    checks.push_back(call);
    if (FAILED(checkResult)) return checkResult;
    if (assignIds && listener_) {
        int id = 1;
        for (const EnumeratedWord& word : call.words) listener_->AssignIdToWord(word.text.c_str(), id++, word.startPosition);
        listener_->AssignIdToWordsDone();
    }
    return checkResult;
}

STDMETHODIMP FakeEnrichment::SetEngineEventsListener(INT64 pListener) {
    listener_ = reinterpret_cast<pl::IPLEngineEventsListener*>(static_cast<INT_PTR>(pListener));
    return S_OK;
}

STDMETHODIMP FakeEnrichment::OpenDictionaryWindow(INT64 hParentWnd, BSTR wordUnderMouse, BSTR translateText) {
    dictionaryCalls.push_back({pl::HandleFromWire(hParentWnd), Text(wordUnderMouse), Text(translateText)});
    return S_OK;
}

STDMETHODIMP FakeEnrichment::CloseEditor() {
    ++closeEditorCalls;
    return S_OK;
}

STDMETHODIMP FakeEnrichment::CacheEditorText() {
    ++cacheEditorTextCalls;
    return S_OK;
}

STDMETHODIMP FakeEnrichment::GetEditorText(BSTR* plainText) {
    if (FAILED(editorTextResult)) return editorTextResult;
    return Out(editorText, plainText);
}

STDMETHODIMP FakeEnrichment::CacheWordsPos() {
    ++cacheWordsPosCalls;
    return S_OK;
}

STDMETHODIMP FakeEnrichment::GetWordText(UINT wordId, BSTR* word) {
    const auto found = wordTexts.find(wordId);
    if (found == wordTexts.end()) return E_INVALIDARG;
    return Out(found->second, word);
}

STDMETHODIMP FakeEnrichment::GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT* updatedBefore, BSTR* text) {
    interWordsCalls.push_back({afterWordId, beforeWordId});
    if (!updatedBefore) return E_POINTER;
    *updatedBefore = updatedBeforeWordId;
    return Out(interWordsText, text);
}

void SetNextFakeEngine(FakeEnrichment* engine) {
    if (engine) engine->AddRef();
    if (g_next) g_next->Release();
    g_next = engine;
}

HRESULT CreateFakeEngine(IEnrichment** engine) {
    if (!engine) return E_POINTER;
    FakeEnrichment* object = g_next ? g_next : FakeEnrichment::Create();
    g_next = nullptr;
    *engine = object;  // the reference this creator held goes to the caller
    return S_OK;
}

HRESULT FailToCreateEngine(IEnrichment** engine) {
    if (engine) *engine = nullptr;
    return REGDB_E_CLASSNOTREG;
}

}  // namespace pltest
