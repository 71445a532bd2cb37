#include "tray64/CaptureAtPoint.h"

#include "common/framework/ComHolders.h"
#include "common/resident/CaptureComponent.h"
#include "common/services/Log.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

typedef HRESULT(STDAPICALLTYPE* GetClassObjectProc)(REFCLSID, REFIID, void**);

// The request's values as the resident program's own call site sets them: the word under the point.
const LONG kRequestCount = 10;
const LONG kRequestReserved = 0;

// The manager answers a string packet at once; a hung one must not hold the resident program's send,
// which is waiting for this capture.
const UINT kSendTimeoutMs = 5000;

// The result's three texts, each one present appended in their fixed order.
std::wstring JoinedTexts(IPickTextResult* result) {
    std::wstring joined;
    Bstr word, before, between;
    if (SUCCEEDED(result->GetWord(word.Out()))) joined += word.ToString();
    if (SUCCEEDED(result->GetTextBefore(before.Out()))) joined += before.ToString();
    if (SUCCEEDED(result->GetTextBetween(between.Out()))) joined += between.ToString();
    return joined;
}

}  // namespace

CaptureAtPoint::CaptureAtPoint(const std::wstring& programFolder) : path_(programFolder + L"PickTextX_x64.dll") {}

CaptureAtPoint::~CaptureAtPoint() {
    if (module_) FreeLibrary(module_);
}

ComPtr<IUnknown> CaptureAtPoint::CreateFromCaptureModule(REFCLSID classId) {
    ComPtr<IUnknown> instance;
    if (!module_) {
        module_ = LoadLibraryW(path_.c_str());
        if (!module_) {
            LogMessage(LogError, LogTray, L"Failed to load module '%s' with last error %d", path_.c_str(),
                       static_cast<int>(GetLastError()));
            return instance;
        }
    }
    const auto getClassObject = reinterpret_cast<GetClassObjectProc>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    if (!getClassObject) return instance;
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(classId, IID_IClassFactory, factory.OutVoid());
    if (SUCCEEDED(hr) && factory) hr = factory->CreateInstance(nullptr, IID_IUnknown, instance.OutVoid());
    if (FAILED(hr) || !instance) {
        LogMessage(LogError, LogTray, L"Failed create class from module '%s' (hr=%#x)", path_.c_str(),
                   static_cast<unsigned>(FAILED(hr) ? hr : E_NOINTERFACE));
        instance.Reset();
    }
    return instance;
}

LRESULT CaptureAtPoint::Capture(HWND target, int x, int y) {
    const HWND manager = FindWindowW(nullptr, wire::peer::kManagerTitle);

    ComPtr<IPickTextRequest> request;
    {
        const ComPtr<IUnknown> object = CreateFromCaptureModule(CLSID_PickTextRequest);
        if (!object || FAILED(object.As(request))) return 0;
    }
    request->SetCount(kRequestCount);
    request->SetReserved(kRequestReserved);
    request->SetWindow(static_cast<INT64>(reinterpret_cast<INT_PTR>(target)));
    request->SetX(x);
    request->SetY(y);
    request->SetX2(x);
    request->SetY2(y);
    request->SetFlags(kPickWord);

    ComPtr<IPickTextCapture> capture;
    {
        const ComPtr<IUnknown> object = CreateFromCaptureModule(CLSID_PickTextCapture);
        if (!object || FAILED(object.As(capture))) return 0;
    }

    ComPtr<IUnknown> resultObject;
    const HRESULT captured = capture->Capture(request.Get(), resultObject.Out());
    request.Reset();
    if (SUCCEEDED(captured) && resultObject) {
        ComPtr<IPickTextResult> result;
        if (SUCCEEDED(resultObject.As(result))) {
            const std::wstring word = JoinedTexts(result.Get());
            if (!word.empty() && manager) {
                SendCopyDataString(manager, nullptr, wire::manager::PLCD_CAPTURED_WORD, word, kSendTimeoutMs);
            }
        }
    }
    resultObject.Reset();
    capture->Stop();
    return SUCCEEDED(captured) ? 1 : 0;
}

}  // namespace pl
