#pragma once
// Window messages of the engine window and of the messages the engine sends elsewhere.

#include <windows.h>

namespace pl {

// The class of the hidden engine window.
constexpr wchar_t kEngineWindowClass[] = L"PLEngineSenderWnd";

enum EngineMessage : UINT {
    WM_PL_REQUEST_STARTED = WM_USER + 109,    // 1133, to the resident window
    WM_PL_REQUEST_FINISHED = WM_USER + 110,   // 1134, to the resident window
    WM_PL_EDITOR_STARTED = WM_USER + 117,     // 1141, to the resident window
    WM_PL_EDITOR_FINISHED = WM_USER + 118,    // 1142, to the resident window
    WM_PL_OPEN_DICTIONARY = WM_USER + 160,    // 1184
    WM_PL_OPEN_TEMPLATES = WM_USER + 161,     // 1185
    WM_PL_NOTIFY_LINK = WM_USER + 162,        // 1186
    WM_PL_ADD_WORD_TO_DICTIONARY = WM_USER + 163,  // 1187
    WM_PL_OPEN_SETTINGS = WM_USER + 164,      // 1188
    WM_PL_OPEN_HELP = WM_USER + 165,          // 1189
    WM_PL_RECHECK_TEXT = WM_USER + 166,       // 1190
    WM_PL_NOTIFY_WORD_DATA = WM_USER + 167,   // 1191
    WM_PL_NOTIFY_DELETED_WORD = WM_USER + 168,  // 1192
    WM_PL_UNDO = WM_USER + 169,               // 1193
    WM_PL_REDO = WM_USER + 170,               // 1194
    WM_PL_OPEN_SAMPLE_TEXT = WM_USER + 171,   // 1195
    WM_PL_APPLY_TEMPLATE = WM_USER + 172,     // 1196
    WM_PL_SET_PHRASE_LANGUAGE_TYPE = WM_USER + 173,  // 1197
    WM_PL_UPDATE_PHRASE_TEXT = WM_USER + 174,  // 1198
    WM_PL_PHRASE_LANGUAGE_TYPE = WM_USER + 175,  // 1199
    WM_PL_PHRASE_SUGGESTION_CODE = WM_USER + 176,  // 1200
    WM_PL_APPLY_CHANGES = WM_USER + 177,      // 1201
    WM_PL_EDITOR_CLOSED = WM_USER + 178,      // 1202
    WM_PL_EDITOR_LOADED = WM_USER + 179,      // 1203
    WM_PL_IS_NEXT_DOC_TEXT = WM_USER + 181,   // 1205
    WM_PL_CHECK_NEXT_DOC_TEXT = WM_USER + 182,  // 1206
    WM_PL_SERVER_RESPONSE = WM_USER + 210,    // 1234
};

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
