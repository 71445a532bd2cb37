#include "tray/ProgramModule.h"

#include "common/services/Paths.h"

namespace pl {

std::wstring ProgramFolder() { return GetModuleFolder(nullptr); }

bool ProgramModule::Load() {
    if (module_) return true;
    module_ = LoadLibraryW(Path().c_str());
    return module_ != nullptr;
}

void ProgramModule::Free() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

FARPROC ProgramModule::Export(const char* name) const {
    if (!module_) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return GetProcAddress(module_, name);
}

}  // namespace pl
