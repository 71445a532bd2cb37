#include "engine/EngineEditor.h"

#include "common/services/Log.h"

namespace pl {

namespace {

EditorCreator g_creator = nullptr;

// The editor window is not part of this library yet: without a creator set, no editor can be made.
HRESULT NoEditorWindow(EngineEditor** editor) {
    *editor = nullptr;
    LogMessage(LogError, LogGui, L"This engine library carries no editor window");
    return E_NOTIMPL;
}

}  // namespace

void SetEditorCreator(EditorCreator creator) { g_creator = creator; }

HRESULT CreateEngineEditor(EngineEditor** editor) {
    if (!editor) return E_POINTER;
    *editor = nullptr;
    return g_creator ? g_creator(editor) : NoEditorWindow(editor);
}

}  // namespace pl
