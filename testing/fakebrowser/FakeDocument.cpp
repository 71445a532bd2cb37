#include "testing/fakebrowser/FakeDocument.h"

#include <cwctype>

#include "common/framework/ComHolders.h"

namespace pltest {
namespace {

const DISPID kExecCommand = 1;
const DISPID kHasFocus = 2;

// Passes the calls of the host into the page's script and writes each one down first.
class RecordingScript : public pl::ComObject<RecordingScript, IDispatch> {
public:
    RecordingScript(IDispatch* script, std::shared_ptr<BrowserRecord> record)
        : script_(script), record_(std::move(record)) {}

    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<RecordingScript, IDispatch>(IID_IDispatch),
    };

    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return script_->GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return script_->GetTypeInfo(index, locale, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        HRESULT hr = script_->GetIDsOfNames(iid, names, count, locale, ids);
        if (FAILED(hr) && count == 1 && record_->answerEveryFunction) {
            ids[0] = kFirstAnsweredId + static_cast<DISPID>(names_.size());
            hr = S_OK;
        }
        if (SUCCEEDED(hr) && count > 0) names_.push_back({ids[0], names[0]});
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override {
        ScriptCall call;
        for (const auto& entry : names_) {
            if (entry.first == id) call.name = entry.second;
        }
        if (params) {
            for (UINT i = params->cArgs; i > 0; --i) {
                call.arguments.push_back(DescribeArgument(params->rgvarg[i - 1]));
                call.json.push_back(JsonOfValue(params->rgvarg[i - 1]));
            }
        }
        record_->scriptCalls.push_back(call);
        const size_t index = record_->scriptCalls.size() - 1;
        if (id >= kFirstAnsweredId) {
            if (result) VariantInit(result);
            return S_OK;
        }
        const HRESULT hr = script_->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
        if (SUCCEEDED(hr) && result && V_VT(result) != VT_EMPTY) record_->scriptCalls[index].answer = JsonOfValue(*result);
        return hr;
    }

private:
    // Ids of the functions the page does not define, when the record answers every function.
    static const DISPID kFirstAnsweredId = 0x40000000;

    pl::ComPtr<IDispatch> script_;
    std::shared_ptr<BrowserRecord> record_;
    std::vector<std::pair<DISPID, std::wstring>> names_;
};

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The contents of the <script> blocks of an html text, in order.
std::vector<std::wstring> ScriptBlocks(const std::wstring& html) {
    std::vector<std::wstring> blocks;
    const std::wstring lower = Lower(html);
    size_t position = 0;
    for (;;) {
        const size_t open = lower.find(L"<script", position);
        if (open == std::wstring::npos) break;
        const size_t start = lower.find(L'>', open);
        if (start == std::wstring::npos) break;
        const size_t end = lower.find(L"</script>", start);
        if (end == std::wstring::npos) break;
        blocks.push_back(html.substr(start + 1, end - start - 1));
        position = end;
    }
    return blocks;
}

}  // namespace

std::wstring DescribeArgument(const VARIANT& value) {
    const VARIANT* v = &value;
    if (V_VT(v) == (VT_BYREF | VT_VARIANT)) v = V_VARIANTREF(v);
    switch (V_VT(v)) {
    case VT_BSTR: return L"\"" + std::wstring(V_BSTR(v) ? V_BSTR(v) : L"", SysStringLen(V_BSTR(v))) + L"\"";
    case VT_BOOL: return V_BOOL(v) ? L"true" : L"false";
    case VT_I4: return std::to_wstring(V_I4(v));
    case VT_EMPTY: return L"empty";
    default: return L"<type " + std::to_wstring(V_VT(v)) + L">";
    }
}

std::wstring JsonString(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                const wchar_t* digits = L"0123456789abcdef";
                out += L"\\u";
                for (int shift = 12; shift >= 0; shift -= 4) out += digits[(static_cast<unsigned>(c) >> shift) & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + L"\"";
}

std::wstring JsonOfValue(const VARIANT& value) {
    const VARIANT* v = &value;
    if (V_VT(v) == (VT_BYREF | VT_VARIANT)) v = V_VARIANTREF(v);
    switch (V_VT(v)) {
    case VT_BSTR: return JsonString(std::wstring(V_BSTR(v) ? V_BSTR(v) : L"", SysStringLen(V_BSTR(v))));
    case VT_BOOL: return V_BOOL(v) ? L"true" : L"false";
    case VT_I4: return std::to_wstring(V_I4(v));
    case VT_INT: return std::to_wstring(V_INT(v));
    case VT_UI4: return std::to_wstring(V_UI4(v));
    case VT_I2: return std::to_wstring(V_I2(v));
    case VT_EMPTY:
    case VT_NULL: return L"null";
    default: return JsonString(L"<type " + std::to_wstring(V_VT(v)) + L">");
    }
}

FakeDocument::FakeDocument(std::wstring url, std::shared_ptr<BrowserRecord> record, IDispatch* external)
    : url_(std::move(url)), record_(std::move(record)), external_(external) {}

HRESULT FakeDocument::FinalConstruct() { return StartEngine(); }

HRESULT FakeDocument::StartEngine() {
    engine_.Close();
    HRESULT hr = engine_.Start();
    if (SUCCEEDED(hr) && external_) hr = engine_.AddObject(L"external", external_.Get());
    return hr;
}

HRESULT FakeDocument::RunScript(const std::wstring& code) { return engine_.Run(code); }

STDMETHODIMP FakeDocument::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}

STDMETHODIMP FakeDocument::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    *info = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP FakeDocument::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count != 1) return DISP_E_UNKNOWNNAME;
    if (wcscmp(names[0], L"execCommand") == 0) {
        ids[0] = kExecCommand;
        return S_OK;
    }
    if (wcscmp(names[0], L"hasFocus") == 0) {
        ids[0] = kHasFocus;
        return S_OK;
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP FakeDocument::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (id == kExecCommand) {
        // execCommand(command, showUI[, value]): the command is the first, so the last in rgvarg.
        if (!params || params->cArgs < 2) return DISP_E_BADPARAMCOUNT;
        const VARIANT& command = params->rgvarg[params->cArgs - 1];
        if (V_VT(&command) != VT_BSTR) return DISP_E_TYPEMISMATCH;
        std::wstring text(V_BSTR(&command), SysStringLen(V_BSTR(&command)));
        const VARIANT& showUi = params->rgvarg[params->cArgs - 2];
        if (V_VT(&showUi) != VT_BOOL || V_BOOL(&showUi) != VARIANT_FALSE) text += L" (with user interface)";
        if (params->cArgs > 2) text += L" value " + DescribeArgument(params->rgvarg[params->cArgs - 3]);
        record_->execCommands.push_back(text);
        if (record_->onExecCommand) record_->onExecCommand(text);
        if (result) {
            V_VT(result) = VT_BOOL;
            V_BOOL(result) = execResult_ ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    if (id == kHasFocus) {
        if (result) {
            V_VT(result) = VT_BOOL;
            V_BOOL(result) = hasFocus_ ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP FakeDocument::get_Script(IDispatch** script) {
    *script = nullptr;
    if (scriptUnavailable_) return E_FAIL;
    pl::ComPtr<IDispatch> globals = engine_.Globals();
    if (!globals) return E_FAIL;
    return pl::CreateComInstance<RecordingScript>(IID_IDispatch, reinterpret_cast<void**>(script), globals.Get(),
                                                  record_);
}

STDMETHODIMP FakeDocument::InitNew() { return StartEngine(); }

STDMETHODIMP FakeDocument::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    STATSTG stat = {};
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    std::wstring html(static_cast<size_t>(stat.cbSize.QuadPart / sizeof(wchar_t)), L'\0');
    ULONG read = 0;
    if (!html.empty()) {
        hr = stream->Read(&html[0], static_cast<ULONG>(html.size() * sizeof(wchar_t)), &read);
        if (FAILED(hr)) return hr;
        html.resize(read / sizeof(wchar_t));
    }
    record_->loadedHtml.push_back(html);
    record_->htmlLoadPending = true;
    for (const std::wstring& block : ScriptBlocks(html)) engine_.Run(block);
    return S_OK;
}

}  // namespace pltest
