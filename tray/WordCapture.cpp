#include "tray/WordCapture.h"

#include <ole2.h>

#include <exception>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/resident/CaptureComponent.h"
#include "common/resident/ProcessBitness.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "tray/ComponentObjects.h"

namespace pl {

namespace {

const wchar_t kCaptureModule[] = L"PickTextX";

// A failed call on one of the component's objects, with what its error object says about it.
struct CaptureComError {
    HRESULT hr;
};

void Check(HRESULT hr) {
    if (FAILED(hr)) throw CaptureComError{hr};
}

// The description and source of the thread's error object (empty when the component set none).
// GetErrorInfo is oleaut32's on Windows XP (later ole32 has it too), so it is looked up there.
void TakeErrorInfo(std::wstring& description, std::wstring& source) {
    typedef HRESULT(WINAPI * GetErrorInfoFn)(ULONG reserved, IErrorInfo** info);
    const HMODULE automation = GetModuleHandleW(L"oleaut32.dll");
    const GetErrorInfoFn getErrorInfo = automation ? reinterpret_cast<GetErrorInfoFn>(reinterpret_cast<void*>(
                                                         GetProcAddress(automation, "GetErrorInfo")))
                                                   : nullptr;
    ComPtr<IErrorInfo> info;
    if (!getErrorInfo || getErrorInfo(0, info.Out()) != S_OK || !info) return;
    Bstr text;
    if (SUCCEEDED(info->GetDescription(text.Out()))) description = text.ToString();
    if (SUCCEEDED(info->GetSource(text.Out()))) source = text.ToString();
}

void ShowBox(const std::wstring& text) { MessageBoxW(nullptr, text.c_str(), L"ERROR", MB_OK); }

}  // namespace

WordCapture::WordCapture(CaptureComponent& component, std::wstring& capturedWord)
    : component_(component), capturedWord_(capturedWord), errorBox_(&ShowBox) {}

std::wstring WordCapture::CaptureTextAtPoint(HWND target, POINT point, POINT point2, int count, bool wordFlag,
                                             int countFlag) {
    // The outside translator's own window shows translations: its words are never looked up again.
    const HWND root = GetAncestor(target, GA_ROOT);
    if (root && _wcsicmp(GetWindowClassName(root).c_str(), wire::peer::kTranslatorClass) == 0) return std::wstring();
    if (IsWindowIn64BitProcess(target)) return CaptureIn64BitProcess(target, point);
    LONG flags = 0;
    if (countFlag > 0) flags |= kPickCount;
    if (wordFlag) flags |= kPickWord;
    if (point2.x != point.x || point2.y != point.y) flags |= kPickRange;
    return CaptureWithComponent(target, point, point2, count, flags);
}

std::wstring WordCapture::CaptureIn64BitProcess(HWND target, POINT point) {
    // Cleared first: a companion that captures nothing sends nothing, and an earlier click's word must
    // not stand in for this one's.
    capturedWord_.clear();
    const HWND companion = FindWindowW(nullptr, wire::peer::kTray64Title);
    if (!companion) {
        LogMessage(LogError, LogTray, L"mouse shortcut clicked on a 64 bits window. However failed to find the PlTray64 window!");
        return std::wstring();
    }
    // The companion answers with PLCD_CAPTURED_WORD during this send; this thread takes that packet
    // while it waits.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(companion, wire::tray64::WM_PL_TRAY64_CAPTURE_TEXT, reinterpret_cast<WPARAM>(target),
                        MAKELPARAM(point.x, point.y), SMTO_ABORTIFHUNG, kCompanionTimeoutMs, &ignored);
    return capturedWord_;
}

std::wstring WordCapture::CaptureWithComponent(HWND target, POINT point, POINT point2, int count, LONG flags) {
    HMODULE module = nullptr;
    ComPtr<IUnknown> object = CreateComObject(CLSID_PickTextRequest, kCaptureModule, &module);
    ComPtr<IPickTextRequest> request;
    if (object) object.As(request);
    object.Reset();
    std::wstring text;
    if (request) {
        ComPtr<IUnknown> answer;
        try {
            Check(request->SetCount(count));
            Check(request->SetReserved(0));
            Check(request->SetWindow(HandleToWire(target)));
            Check(request->SetX(point.x));
            Check(request->SetY(point.y));
            Check(request->SetX2(point2.x));
            Check(request->SetY2(point2.y));
            Check(request->SetFlags(flags));
            IPickTextCapture* capture = component_.Get();
            if (!capture) Check(E_POINTER);  // the component's library is there, its capture object is not
            Check(capture->Capture(request.Get(), answer.Out()));
            Check(capture->Stop());
            ComPtr<IPickTextResult> result;
            if (answer) answer.As(result);
            if (result) {
                // The last text present wins: the word, the text before the point, the text between.
                HRESULT (STDMETHODCALLTYPE IPickTextResult::*const reads[])(BSTR*) = {
                    &IPickTextResult::GetWord, &IPickTextResult::GetTextBefore, &IPickTextResult::GetTextBetween};
                for (auto read : reads) {
                    Bstr part;
                    Check((result.Get()->*read)(part.Out()));
                    if (!part.IsNull()) text = part.ToString();
                }
            }
        } catch (const CaptureComError&) {
            std::wstring description, source;
            TakeErrorInfo(description, source);
            errorBox_(FormatWideString(1024, L"Quill: Internal Capture Error '%s' occured (source = '%s')",
                                       description.c_str(), source.c_str()));
        } catch (...) {
            errorBox_(L"Internal capture error");
        }
    }
    request.Reset();
    if (module) FreeLibrary(module);  // the objects are gone; the capture object holds its own reference
    return text;
}

}  // namespace pl
