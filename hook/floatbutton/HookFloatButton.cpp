#include "hook/floatbutton/HookFloatButton.h"

#include "PLEngine.h"
#include "hook/HookFeatures.h"
#include "hook/HookFocusWndObject.h"

namespace pl {

namespace {

HookFloatButtonSettings& Settings() {
    static HookFloatButtonSettings settings;
    return settings;
}

}  // namespace

void SetHookFloatButtonSettings(const HookFloatButtonSettings& settings) { Settings() = settings; }

ComPtr<FloatButtonHtmlWindow> CreateHookFloatButton() {
    IFloatingButton* created = nullptr;
    if (FAILED(CreateComInstance<FloatButtonHtmlWindow>(IID_IFloatingButton, reinterpret_cast<void**>(&created)))) {
        return ComPtr<FloatButtonHtmlWindow>();
    }
    ComPtr<FloatButtonHtmlWindow> button = ComPtr<FloatButtonHtmlWindow>::Adopt(static_cast<FloatButtonHtmlWindow*>(created));
    button->SetBuild(FloatButtonBuild::InApplication);
    button->SetName(L"HookFloatButton");
    if (!Settings().pageFolder.empty()) button->SetPageFolder(Settings().pageFolder);
    button->SetServices(Settings().services);
    return button;
}

// The key order's entries (HookFeatures.h); the hook procedure that calls them guards its boundary.
void ShowFloatingButtonForFocus() { HookFocusWndObject::ShowFloatingButtonForFocus(); }
void CloseFocusFloatingButton() { HookFocusWndObject::CloseFocusFloatingButton(); }

}  // namespace pl
