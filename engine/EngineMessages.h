#pragma once
// Window messages of the engine window and of the messages the engine sends elsewhere.

#include <windows.h>

#include "common/wire/WireProtocol.h"

namespace pl {

// The class of the hidden engine window.
constexpr wchar_t kEngineWindowClass[] = L"PLEngineSenderWnd";

// The messages of the engine window and those it sends on are the wire's (common/wire/WireProtocol.h):
// the engine uses them under their wire names.
using wire::engine::WM_PL_ADD_WORD_TO_DICTIONARY;
using wire::engine::WM_PL_APPLY_CHANGES;
using wire::engine::WM_PL_APPLY_TEMPLATE;
using wire::engine::WM_PL_CHECK_NEXT_DOC_TEXT;
using wire::engine::WM_PL_EDITOR_CLOSED;
using wire::engine::WM_PL_EDITOR_FINISHED;
using wire::engine::WM_PL_EDITOR_LOADED;
using wire::engine::WM_PL_EDITOR_STARTED;
using wire::engine::WM_PL_IS_NEXT_DOC_TEXT;
using wire::engine::WM_PL_NOTIFY_DELETED_WORD;
using wire::engine::WM_PL_NOTIFY_LINK;
using wire::engine::WM_PL_NOTIFY_WORD_DATA;
using wire::engine::WM_PL_OPEN_DICTIONARY;
using wire::engine::WM_PL_OPEN_HELP;
using wire::engine::WM_PL_OPEN_SAMPLE_TEXT;
using wire::engine::WM_PL_OPEN_SETTINGS;
using wire::engine::WM_PL_OPEN_TEMPLATES;
using wire::engine::WM_PL_PHRASE_LANGUAGE_TYPE;
using wire::engine::WM_PL_PHRASE_SUGGESTION_CODE;
using wire::engine::WM_PL_RECHECK_TEXT;
using wire::engine::WM_PL_REDO;
using wire::engine::WM_PL_REQUEST_FINISHED;
using wire::engine::WM_PL_REQUEST_STARTED;
using wire::engine::WM_PL_SERVER_RESPONSE;
using wire::engine::WM_PL_SET_PHRASE_LANGUAGE_TYPE;
using wire::engine::WM_PL_UNDO;
using wire::engine::WM_PL_UPDATE_PHRASE_TEXT;

// WM_PL_SERVER_RESPONSE: wParam success (0 or 1), lParam the status letter. To the engine's own window
// the session adds the generation of its request in the bits above the success flag: an answer still
// queued for a request that was reset in the meantime must never be taken for the answer of the next
// one. Other callback windows get the plain flag, and generation 0 means an untagged answer.
inline WPARAM ServerResponseWParam(bool success, unsigned generation) {
    return static_cast<WPARAM>(generation) << 1 | (success ? 1u : 0u);
}
inline bool ServerResponseSuccess(WPARAM wParam) { return (wParam & 1u) != 0; }
inline unsigned ServerResponseGeneration(WPARAM wParam) { return static_cast<unsigned>(wParam >> 1); }

// What the editor and the page hand over with WM_PL_NOTIFY_WORD_DATA (wParam; lParam is the word id).
struct WordDataRecord {
    const wchar_t* wordText;
    int startPosition;
};

// The raise timer of the engine window.
const UINT_PTR kRaiseTimerId = 1;
const UINT kRaiseTimerMs = 100;

}  // namespace pl
