// A stand-in for the word-capture component that answers captures: the "word" at a point is read from
// the target window's title, so a test chooses it by naming its target window:
//   - a point inside the window: the title split at '|' gives the result's three texts in their order
//     (the word, the text before, the text between); a missing or empty part is a null text;
//   - a point outside the window: a result with three null texts;
//   - a target that is not a window: the capture fails (E_INVALIDARG) and gives no result.
// The caret is the foreground thread's, as the component finds it (and logged).
// Each capture writes a log record with everything the request was told, in the order it was told,
// and Stop writes one too.
#include <windows.h>

#include <string>
#include <vector>

#include "common/framework/ClassFactory.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Module.h"
#include "common/resident/CaptureComponent.h"
#include "common/services/Log.h"

namespace {

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

class RequestDouble : public pl::ComObject<RequestDouble, pl::IPickTextRequest> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<RequestDouble, pl::IPickTextRequest>(pl::IID_IPickTextRequest),
    };
    STDMETHODIMP SetCount(LONG count) override { return Told(L"count", count); }
    STDMETHODIMP SetReserved(LONG value) override { return Told(L"reserved", value); }
    STDMETHODIMP SetWindow(INT64 window) override {
        window_ = reinterpret_cast<HWND>(static_cast<INT_PTR>(window));
        return Told(L"window", window == 0 ? 0 : 1);
    }
    STDMETHODIMP SetX(LONG x) override {
        x_ = x;
        return Told(L"x", x);
    }
    STDMETHODIMP SetY(LONG y) override {
        y_ = y;
        return Told(L"y", y);
    }
    STDMETHODIMP SetX2(LONG x) override { return Told(L"x2", x); }
    STDMETHODIMP SetY2(LONG y) override { return Told(L"y2", y); }
    STDMETHODIMP SetFlags(LONG flags) override { return Told(L"flags", flags); }

    const std::wstring& Told() const { return told_; }
    HWND Window() const { return window_; }
    POINT Point() const { return POINT{x_, y_}; }

private:
    HRESULT Told(const wchar_t* name, LONG value) {
        if (!told_.empty()) told_ += L' ';
        told_ += name;
        told_ += L'=';
        told_ += std::to_wstring(value);
        return S_OK;
    }
    std::wstring told_;
    HWND window_ = nullptr;
    LONG x_ = 0;
    LONG y_ = 0;
};

class ResultDouble : public pl::ComObject<ResultDouble, pl::IPickTextResult> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<ResultDouble, pl::IPickTextResult>(pl::IID_IPickTextResult),
    };
    void SetTexts(const std::vector<std::wstring>& texts) { texts_ = texts; }
    STDMETHODIMP GetWord(BSTR* text) override { return Text(0, text); }
    STDMETHODIMP GetTextBefore(BSTR* text) override { return Text(1, text); }
    STDMETHODIMP GetTextBetween(BSTR* text) override { return Text(2, text); }

private:
    HRESULT Text(size_t index, BSTR* text) {
        if (!text) return E_POINTER;
        *text = index < texts_.size() && !texts_[index].empty() ? SysAllocString(texts_[index].c_str()) : nullptr;
        return S_OK;
    }
    std::vector<std::wstring> texts_;
};

std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find(L'|', start);
        parts.push_back(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    return parts;
}

class CaptureDouble : public pl::ComObject<CaptureDouble, pl::IPickTextCapture> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<CaptureDouble, pl::IPickTextCapture>(pl::IID_IPickTextCapture),
    };

    STDMETHODIMP Capture(IUnknown* request, IUnknown** result) override;
    STDMETHODIMP Stop() override {
        LogMessage(LogDebug, LogUnknown, L"[word capture double] Stop");
        return S_OK;
    }
    // As the component answers it: the caret of the foreground window's thread, its window and the
    // screen position of its top left; S_FALSE when that thread has no caret.
    STDMETHODIMP GetCaret(INT64* window, LONG* x, LONG* y) override {
        if (!window || !x || !y) return E_POINTER;
        *window = 0;
        *x = *y = 0;
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        const HWND foreground = GetForegroundWindow();
        if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) || !info.hwndCaret) {
            LogMessage(LogDebug, LogUnknown, L"[word capture double] caret: none");
            return S_FALSE;
        }
        POINT caret = {info.rcCaret.left, info.rcCaret.top};
        ClientToScreen(info.hwndCaret, &caret);
        *window = static_cast<INT64>(reinterpret_cast<INT_PTR>(info.hwndCaret));
        *x = caret.x;
        *y = caret.y;
        LogMessage(LogDebug, LogUnknown, L"[word capture double] caret x=%d y=%d", static_cast<int>(caret.x),
                   static_cast<int>(caret.y));
        return S_OK;
    }
};

// The request object of this module behind an interface pointer of it.
RequestDouble* RequestOf(IUnknown* request) {
    if (!request) return nullptr;
    pl::ComPtr<pl::IPickTextRequest> asked;
    if (FAILED(request->QueryInterface(pl::IID_IPickTextRequest, asked.OutVoid()))) return nullptr;
    // Only this module makes requests for its captures.
    return static_cast<RequestDouble*>(asked.Get());
}

STDMETHODIMP CaptureDouble::Capture(IUnknown* request, IUnknown** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    return pl::GuardCom(L"word capture double", [&]() -> HRESULT {
        RequestDouble* told = RequestOf(request);
        if (!told) return E_INVALIDARG;
        LogMessage(LogDebug, LogUnknown, L"[word capture double] capture %s", told->Told().c_str());
        const HWND window = told->Window();
        if (!IsWindow(window)) return E_INVALIDARG;
        std::vector<std::wstring> texts;
        RECT rect = {};
        if (GetWindowRect(window, &rect) && PtInRect(&rect, told->Point())) {
            wchar_t title[256] = {};
            GetWindowTextW(window, title, 256);
            texts = SplitAtBars(title);
        }
        pl::ComPtr<pl::IPickTextResult> answer;
        const HRESULT hr = pl::CreateComInstance<ResultDouble>(pl::IID_IPickTextResult, answer.OutVoid());
        if (FAILED(hr)) return hr;
        static_cast<ResultDouble*>(answer.Get())->SetTexts(texts);
        return answer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(result));
    });
}

const pl::ClassEntry kClasses[] = {
    {&pl::CLSID_PickTextCapture, &pl::CreateComInstance<CaptureDouble>},
    {&pl::CLSID_PickTextRequest, &pl::CreateComInstance<RequestDouble>},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
}
