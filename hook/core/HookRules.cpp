#include "hook/core/HookRules.h"

namespace pl {
namespace hookrules {

bool IsSystemProgram(const std::u16string& exe) {
    return exe == u"plenrichment.exe" || exe == u"plenrichmentd.exe" || exe == u"pltray64.exe" ||
           exe == u"pltray64d.exe";
}

bool IsExplorerPath(const std::u16string& lowerPath) { return lowerPath.find(u"explorer.exe") != std::u16string::npos; }

NameVerdict JudgeExecutable(const std::u16string& exe) {
    if (exe == u"explorer.exe" || IsSystemProgram(exe)) return NameVerdict::Never;
    if (exe == u"msnmsgr.exe") return NameVerdict::AskMessengerMutex;
    return NameVerdict::AskForegroundClass;
}

bool IsShellForegroundClass(const std::u16string& className) {
    return className == u"Shell_TrayWnd" || className == u"SysListView32" || className == u"Progman";
}

CopyPlan PlanCopy(const std::u16string& exe) {
    CopyPlan plan;
    if (exe == u"firefox.exe") {
        plan.copiesAtStart = 2;
        plan.giveUpIteration = 2;
        plan.giveUpWhateverText = true;
    } else if (exe.compare(0, 6, u"thunde") == 0 || exe == u"powerpnt.exe") {
        plan.copiesAtStart = 2;
    } else if (exe == u"outlook.exe") {
        plan.giveUpIteration = 3;
    }
    return plan;
}

CopyStep JudgeCopyKeyUp(const CopyPlan& plan, int iteration, bool textEmpty) {
    CopyStep step;
    if (iteration == 0) {
        step.selectAllAndCopy = textEmpty;
        step.reportSelection = true;
        step.hadSelection = !textEmpty;
    }
    step.triesExceeded = plan.giveUpWhateverText ? iteration == plan.giveUpIteration
                                                 : textEmpty && iteration == plan.giveUpIteration;
    step.finish = !textEmpty || step.triesExceeded;
    return step;
}

bool TakesWordPath(uint32_t mode, bool focusIsWordEditor, bool isWinword, bool isOutlook, bool useOutlookApis) {
    const uint32_t kDictionary = 2;
    return mode != kDictionary && focusIsWordEditor && (isWinword || (isOutlook && useOutlookApis));
}

bool IsWordEditorClass(const std::u16string& className) { return className == u"_WwG"; }
bool IsInternetExplorerServerClass(const std::u16string& className) { return className == u"Internet Explorer_Server"; }

}  // namespace hookrules
}  // namespace pl
