#include "picktext/PickTextComponent.h"

#include "common/framework/Guard.h"
#include "common/win/WideText.h"
#include "common/wire/WireHandle.h"
#include "picktext/ControlText.h"
#include "picktext/core/TextAtPoint.h"

namespace pl {

const IID IID_IPickTextRequestValues = {0x0be3e9e8, 0x10ea, 0x46bc, {0xbb, 0x77, 0xc5, 0xb6, 0x2b, 0x34, 0x1c, 0x86}};

namespace {

HRESULT CopyText(const Bstr& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.IsNull()) return S_OK;
    *out = text.Copy().Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

Bstr TextOf(const std::optional<std::u16string>& text) { return text ? Bstr(ToWide(*text)) : Bstr(); }

}  // namespace

STDMETHODIMP PickTextRequest::SetCount(LONG value) {
    values_.count = value;
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetReserved(LONG value) {
    values_.reserved = value;
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetWindow(INT64 value) {
    values_.window = HandleFromWire(value);
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetX(LONG value) {
    values_.point.x = value;
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetY(LONG value) {
    values_.point.y = value;
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetX2(LONG value) {
    values_.second.x = value;
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetY2(LONG value) {
    values_.second.y = value;
    return S_OK;
}
STDMETHODIMP PickTextRequest::SetFlags(LONG value) {
    values_.flags = value;
    return S_OK;
}

STDMETHODIMP PickTextResult::GetWord(BSTR* text) { return CopyText(word, text); }
STDMETHODIMP PickTextResult::GetTextBefore(BSTR* text) { return CopyText(textBefore, text); }
STDMETHODIMP PickTextResult::GetTextBetween(BSTR* text) { return CopyText(textBetween, text); }

STDMETHODIMP PickTextCapture::Capture(IUnknown* request, IUnknown** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    return GuardCom(L"PickTextCapture::Capture", [&]() -> HRESULT {
        ComPtr<IPickTextRequestValues> asked;
        if (!request || FAILED(request->QueryInterface(IID_IPickTextRequestValues, asked.OutVoid()))) return E_INVALIDARG;
        const PickTextRequestValues* values = &asked->Values();
        ComPtr<IUnknown> made;
        HRESULT hr = CreateComInstance<PickTextResult>(IID_IPickTextResult, made.OutVoid());
        if (FAILED(hr)) return hr;
        PickTextResult* found = static_cast<PickTextResult*>(static_cast<IPickTextResult*>(made.Get()));
        const HWND window = values->window;
        if (window && IsWindow(window)) {
            const ControlReading reading = ReadControlAt(window, values->point);
            if (reading.ok) {
                size_t second = reading.position;
                if ((values->flags & kPickRange) && !PositionAt(window, KindOfControl(window), values->second, second)) {
                    second = reading.position;
                }
                const uint32_t count = values->count > 0 ? static_cast<uint32_t>(values->count) : 0;
                const PickedTexts texts =
                    PickTexts(reading.text, reading.position, second, count, static_cast<uint32_t>(values->flags));
                found->word = TextOf(texts.word);
                found->textBefore = TextOf(texts.textBefore);
                found->textBetween = TextOf(texts.textBetween);
            }
        }
        *result = made.Detach();
        return S_OK;
    });
}

STDMETHODIMP PickTextCapture::Stop() { return S_OK; }

STDMETHODIMP PickTextCapture::GetCaret(INT64* window, LONG* x, LONG* y) {
    if (!window || !x || !y) return E_POINTER;
    *window = 0;
    *x = *y = 0;
    return GuardCom(L"PickTextCapture::GetCaret", [&]() -> HRESULT {
        const HWND foreground = GetForegroundWindow();
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) || !info.hwndCaret) {
            return S_FALSE;
        }
        POINT caret = {info.rcCaret.left, info.rcCaret.top};
        ClientToScreen(info.hwndCaret, &caret);
        *window = HandleToWire(info.hwndCaret);
        *x = caret.x;
        *y = caret.y;
        return S_OK;
    });
}

}  // namespace pl
