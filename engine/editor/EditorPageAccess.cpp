#include "engine/editor/EditorPageAccess.h"

namespace pl {

namespace {

EditorPageAccessFactory& Factory() {
    static EditorPageAccessFactory factory;
    return factory;
}

}  // namespace

EditorPageAccessFactory SetEditorPageAccessFactory(EditorPageAccessFactory factory) {
    EditorPageAccessFactory previous = Factory();
    Factory() = std::move(factory);
    return previous;
}

std::unique_ptr<EditorPageAccess> CreateEditorPageAccess(IDispatch* document) {
    if (!document) return nullptr;
    return Factory() ? Factory()(document) : CreateMshtmlPageAccess(document);
}

}  // namespace pl
