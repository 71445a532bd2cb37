#include "engine/floatbutton/EngineFloatButton.h"

#include "engine/EngineHost.h"

namespace pl {

FloatButtonServices EngineFloatButtonServices() {
    FloatButtonServices services;
    services.findManager = [] { return CurrentEngineHost().FindResidentWindow(); };
    services.addStatistic = [](const wchar_t* eventText) { CurrentEngineHost().AddStatistic(eventText); };
    return services;
}

HRESULT CreateEngineFloatButton(FloatButtonHtmlWindow** button) {
    if (!button) return E_POINTER;
    *button = nullptr;
    IFloatingButton* created = nullptr;
    const HRESULT hr = CreateComInstance<FloatButtonHtmlWindow>(IID_IFloatingButton, reinterpret_cast<void**>(&created));
    if (FAILED(hr)) return hr;
    *button = static_cast<FloatButtonHtmlWindow*>(created);
    (*button)->SetBuild(FloatButtonBuild::Engine);
    (*button)->SetServices(EngineFloatButtonServices());
    return S_OK;
}

}  // namespace pl
