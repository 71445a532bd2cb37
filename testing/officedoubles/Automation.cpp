#include "testing/officedoubles/Automation.h"

#include "common/framework/ComPtr.h"

namespace pl::officedouble {

HRESULT OfficeError(HRESULT hr, const wchar_t* description) {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.Out()))) return hr;
    create->SetSource(const_cast<LPOLESTR>(L"Office double"));
    create->SetDescription(const_cast<LPOLESTR>(description));
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.OutVoid()))) SetErrorInfo(0, info.Get());
    return hr;
}

}  // namespace pl::officedouble
