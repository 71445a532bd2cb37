// The check key's way through Word's object model (the capture's first path) and the check of a Word
// document that it and the e-mail check on send start (hook/HookFeatures.h).
#include <memory>

#include "common/resident/OutlookSecurityManager.h"
#include "common/services/Log.h"
#include "hook/HookFeatures.h"
#include "hook/HookFocusWndObject.h"
#include "hook/HookProcess.h"
#include "hook/OfficeAccess.h"

namespace pl {

namespace {

// Outlook's object-model warnings stay off around the calls that start a check there.
std::unique_ptr<OutlookWarningsOff> WarningsOffFor(bool outlookMode) {
    if (!outlookMode || !UseOutlookSecurityManager()) return nullptr;
    return std::unique_ptr<OutlookWarningsOff>(new OutlookWarningsOff);
}

void CheckWhenWordArrives(HWND target, bool outlookMode, const Automation& word) {
    if (!IsWindow(target)) {
        LogMessage(LogWarning, LogHook, L"Word answered after its window %#x had gone; nothing is checked",
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(target)));
        return;
    }
    const std::unique_ptr<OutlookWarningsOff> warnings = WarningsOffFor(outlookMode);
    CheckWordDocument(target, word, !IsOutlookComposeWindow());
}

}  // namespace

bool CaptureThroughWord(bool outlookMode) {
    const HWND target = HookProcess().focus;
    const std::unique_ptr<OutlookWarningsOff> warnings = WarningsOffFor(outlookMode);
    // Word not registered yet is waited for on a timer; the check then starts when it answers, and the
    // other capture paths do not run meanwhile.
    return RequestWordApplication(outlookMode, [target, outlookMode](const Automation& word) {
        CheckWhenWordArrives(target, outlookMode, word);
    });
}

bool CheckWordDocument(HWND target, const Automation& word, bool notCompose) {
    return HookFocusWndObject::CheckWordDocument(target, word, notCompose);
}

}  // namespace pl
