#include "testing/fakebrowser/ScriptEngine.h"

#include <map>

#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"

namespace pltest {
namespace {

// {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
const CLSID kJScriptClassId = {0xf414c260, 0x6ac0, 0x11cf, {0xb6, 0xd1, 0x00, 0xaa, 0x00, 0xbb, 0xbb, 0x58}};

}  // namespace

class ScriptEngine::Site : public pl::ComObject<Site, IActiveScriptSite> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<Site, IActiveScriptSite>(IID_IActiveScriptSite),
    };

    std::map<std::wstring, pl::ComPtr<IDispatch>> objects;
    std::vector<std::wstring> errors;

    STDMETHODIMP GetLCID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override {
        if (item) *item = nullptr;
        if (typeInfo) *typeInfo = nullptr;
        const auto found = objects.find(name);
        if (found == objects.end()) return TYPE_E_ELEMENTNOTFOUND;
        if ((mask & SCRIPTINFO_IUNKNOWN) && item) {
            *item = found->second.Get();
            (*item)->AddRef();
        }
        if ((mask & SCRIPTINFO_ITYPEINFO) && typeInfo) {
            found->second->GetTypeInfo(0, 0, typeInfo);
        }
        return S_OK;
    }
    STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError* error) override {
        EXCEPINFO info = {};
        std::wstring text = L"script error";
        if (error && SUCCEEDED(error->GetExceptionInfo(&info))) {
            if (info.bstrDescription) text = info.bstrDescription;
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrHelpFile);
        }
        errors.push_back(text);
        return S_OK;
    }
    STDMETHODIMP OnEnterScript() override { return S_OK; }
    STDMETHODIMP OnLeaveScript() override { return S_OK; }
};

ScriptEngine::ScriptEngine() {
    site_ = new Site();
    site_->AddRef();
}

ScriptEngine::~ScriptEngine() {
    Close();
    site_->Release();
}

HRESULT ScriptEngine::Start() {
    HRESULT hr = CoCreateInstance(kJScriptClassId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IActiveScript),
                                  script_.OutVoid());
    if (FAILED(hr)) return hr;
    hr = script_.As(parse_);
    if (FAILED(hr)) return hr;
    hr = script_->SetScriptSite(site_);
    if (FAILED(hr)) return hr;
    hr = parse_->InitNew();
    if (FAILED(hr)) return hr;
    return script_->SetScriptState(SCRIPTSTATE_CONNECTED);
}

HRESULT ScriptEngine::AddObject(const std::wstring& name, IDispatch* object) {
    if (!script_ || !object) return E_UNEXPECTED;
    site_->objects[name] = pl::ComPtr<IDispatch>(object);
    return script_->AddNamedItem(name.c_str(), SCRIPTITEM_ISVISIBLE);
}

HRESULT ScriptEngine::Run(const std::wstring& code) {
    if (!parse_) return E_UNEXPECTED;
    EXCEPINFO info = {};
    const HRESULT hr = parse_->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

HRESULT ScriptEngine::Evaluate(const std::wstring& expression, VARIANT* result) {
    if (!parse_) return E_UNEXPECTED;
    EXCEPINFO info = {};
    const HRESULT hr = parse_->ParseScriptText(expression.c_str(), nullptr, nullptr, nullptr, 0, 0,
                                               SCRIPTTEXT_ISEXPRESSION, result, &info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

std::wstring ScriptEngine::EvaluateText(const std::wstring& expression) {
    pl::Variant value;
    if (FAILED(Evaluate(expression, value.Out()))) return std::wstring();
    pl::Variant text;
    if (FAILED(VariantChangeType(text.Out(), &value.Get(), VARIANT_ALPHABOOL, VT_BSTR))) return std::wstring();
    return std::wstring(V_BSTR(&text.Get()), SysStringLen(V_BSTR(&text.Get())));
}

pl::ComPtr<IDispatch> ScriptEngine::Globals() {
    pl::ComPtr<IDispatch> globals;
    if (script_) script_->GetScriptDispatch(nullptr, globals.Out());
    return globals;
}

void ScriptEngine::Close() {
    parse_.Reset();
    if (script_) {
        script_->Close();
        script_.Reset();
    }
    site_->objects.clear();
}

const std::vector<std::wstring>& ScriptEngine::Errors() const { return site_->errors; }

}  // namespace pltest
