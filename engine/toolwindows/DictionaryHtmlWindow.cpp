#include "engine/toolwindows/DictionaryHtmlWindow.h"

#include "common/framework/Guard.h"
#include "engine/toolwindows/GenericWndScriptExternal.h"

namespace pl {

DictionaryHtmlWindow::DictionaryHtmlWindow() { SetName(L"DictionaryHtml"); }

HRESULT DictionaryHtmlWindow::SetTranslatePhrase(const std::wstring& word) {
    return GuardCom(L"DictionaryHtmlWindow::SetTranslatePhrase", [&]() -> HRESULT {
        SetKeepExternal(true);
        GenericWndScriptExternal* external = EnsureScriptExternal();
        if (!external) return E_OUTOFMEMORY;
        external->SetTranslatePhrase(word);
        return S_OK;
    });
}

}  // namespace pl
