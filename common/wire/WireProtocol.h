#pragma once
// Every number and name that crosses a process boundary, in one place: the window messages (WM_PL_...),
// the WM_COPYDATA kinds (PLCD_...) and the classes and titles by which the processes find each other.
//
// The numbers are grouped by the window that receives them, because a number means what its receiver
// says: 0x1234 is a log record to the log viewer, a statistic to the statistics manager and a notifier
// sentence to the manager window, and 1166 packs its size differently for the editor, the floating
// button and the tool windows. A message that several receivers accept with one meaning (the editor
// outcome 1201 to 1206 travels from the engine through the proxies to the caller) is defined once, with
// its first receiver, and used under that name by the others.
//
// Platform-free on purpose: the packet readers that are fuzzed natively use the same constants.

#include <cstdint>

namespace pl {
namespace wire {

constexpr uint32_t kWmUser = 0x0400;  // WM_USER

// ---------------------------------------------------------------------------------------------------
// Peers: window classes and titles, found with FindWindow.
namespace peer {
constexpr wchar_t kManagerTitle[] = L"How to use Penlark";        // the resident program's mailbox
constexpr wchar_t kTrayClass[] = L"PLTRAY";
constexpr wchar_t kTrayTitle[] = L"PlTrayWnd";                     // set only once start-up is complete
constexpr wchar_t kSystemTrayClass[] = L"PLSYSTEMTRAY";
constexpr wchar_t kTray64Title[] = L"PlTrayWnd64";
constexpr wchar_t kLoggerClass[] = L"PLLOGGER";
constexpr wchar_t kStatisticsManagerClass[] = L"PLStatisticsManager";
constexpr wchar_t kServerProxyClass[] = L"PLEngineServerProxy";
constexpr wchar_t kClientProxyClass[] = L"PLEngineClientProxy";
constexpr wchar_t kHtmlWindowClass[] = L"Penlark class";           // every HTML window; never a capture target
constexpr wchar_t kTranslatorClass[] = L"Penlark Tolvane class";   // the outside translator; never captured
constexpr wchar_t kFloatingButtonHowToTitle[] = L"Penlark Farwend";
constexpr wchar_t kEditorTitle[] = L"Penlark Kestrow";             // the editor window (class "Penlark class")
// The resident program's single-instance mark: a second start finds it and hands over to the first.
constexpr wchar_t kSingleInstanceMutex[] = L"{69F2145C-D13A-4DBE-8CD2-290FEEF99550}";
}  // namespace peer

// ---------------------------------------------------------------------------------------------------
// The log viewer (class "PLLOGGER").
namespace logger {
constexpr uint32_t PLCD_LOG_RECORD = 0x1234;
}

// The statistics manager (class "PLStatisticsManager").
namespace statistics {
constexpr uint32_t PLCD_STATISTIC = 0x1234;  // ANSI text and its 0 byte
}

// ---------------------------------------------------------------------------------------------------
// The engine window of an Enrichment object (in the resident program).
namespace engine {
constexpr uint32_t WM_PL_REQUEST_STARTED = kWmUser + 109;            // 1133, sent on to the manager
constexpr uint32_t WM_PL_REQUEST_FINISHED = kWmUser + 110;           // 1134, sent on to the manager
constexpr uint32_t WM_PL_EDITOR_STARTED = kWmUser + 117;             // 1141, sent on to the manager
constexpr uint32_t WM_PL_EDITOR_FINISHED = kWmUser + 118;            // 1142, sent on to the manager
constexpr uint32_t WM_PL_OPEN_DICTIONARY = kWmUser + 160;            // 1184
constexpr uint32_t WM_PL_OPEN_TEMPLATES = kWmUser + 161;             // 1185
constexpr uint32_t WM_PL_NOTIFY_LINK = kWmUser + 162;                // 1186
constexpr uint32_t WM_PL_ADD_WORD_TO_DICTIONARY = kWmUser + 163;     // 1187
constexpr uint32_t WM_PL_OPEN_SETTINGS = kWmUser + 164;              // 1188
constexpr uint32_t WM_PL_OPEN_HELP = kWmUser + 165;                  // 1189
constexpr uint32_t WM_PL_RECHECK_TEXT = kWmUser + 166;               // 1190
constexpr uint32_t WM_PL_NOTIFY_WORD_DATA = kWmUser + 167;           // 1191
constexpr uint32_t WM_PL_NOTIFY_DELETED_WORD = kWmUser + 168;        // 1192
constexpr uint32_t WM_PL_UNDO = kWmUser + 169;                       // 1193
constexpr uint32_t WM_PL_REDO = kWmUser + 170;                       // 1194
constexpr uint32_t WM_PL_OPEN_SAMPLE_TEXT = kWmUser + 171;           // 1195
constexpr uint32_t WM_PL_APPLY_TEMPLATE = kWmUser + 172;             // 1196
constexpr uint32_t WM_PL_SET_PHRASE_LANGUAGE_TYPE = kWmUser + 173;   // 1197
constexpr uint32_t WM_PL_UPDATE_PHRASE_TEXT = kWmUser + 174;         // 1198
constexpr uint32_t WM_PL_PHRASE_LANGUAGE_TYPE = kWmUser + 175;       // 1199
constexpr uint32_t WM_PL_PHRASE_SUGGESTION_CODE = kWmUser + 176;     // 1200
// The editor outcome: from the engine window to its notify window, through the proxies to the caller.
constexpr uint32_t WM_PL_APPLY_CHANGES = kWmUser + 177;              // 1201
constexpr uint32_t WM_PL_EDITOR_CLOSED = kWmUser + 178;              // 1202, posted; wParam 1 accepted, 2 rejected
constexpr uint32_t WM_PL_EDITOR_LOADED = kWmUser + 179;              // 1203
constexpr uint32_t WM_PL_IS_NEXT_DOC_TEXT = kWmUser + 181;           // 1205
constexpr uint32_t WM_PL_CHECK_NEXT_DOC_TEXT = kWmUser + 182;        // 1206
constexpr uint32_t WM_PL_SERVER_RESPONSE = kWmUser + 210;            // 1234, posted by the HTTP worker
}  // namespace engine

// The editor window (class "Penlark class").
namespace editor {
constexpr uint32_t WM_PL_FOCUS_PAGE = kWmUser + 106;                 // 1130
constexpr uint32_t WM_PL_SET_TRANSPARENCY = kWmUser + 112;           // 1136, opacity percent in the low byte
constexpr uint32_t WM_PL_EDITOR_SET_SIZE = kWmUser + 142;            // 1166, wParam width, lParam height
}  // namespace editor

// Every HTML window of the system (class "Penlark class"), the tray window and the floating button.
constexpr uint32_t WM_PL_CLOSE_WINDOW = kWmUser + 400;               // 1424

// The generic HTML windows (tool windows, dictionary, notifier popup).
namespace generic {
constexpr uint32_t WM_PL_SET_SIZE = kWmUser + 142;                   // 1166, LOWORD/HIWORD(lParam) width, height
constexpr uint32_t WM_PL_TEST_CONNECTION_DONE = kWmUser + 180;       // 1204, wParam the HTTP result
}  // namespace generic

// The floating button window.
namespace floatingbutton {
constexpr uint32_t WM_PL_FB_FLASH_ERROR = kWmUser + 105;             // 1129
constexpr uint32_t WM_PL_FB_FOLLOW_TARGET = kWmUser + 120;           // 1144
constexpr uint32_t WM_PL_FB_REPOSITION = kWmUser + 121;              // 1145
constexpr uint32_t WM_PL_FB_SHOW_HELP = kWmUser + 140;               // 1164
constexpr uint32_t WM_PL_FB_DISABLE_SESSION = kWmUser + 141;         // 1165
constexpr uint32_t WM_PL_FB_SET_SIZE = kWmUser + 142;                // 1166
constexpr uint32_t WM_PL_FB_SIMULATE_KEY = kWmUser + 143;            // 1167
constexpr uint32_t WM_PL_FB_MOUSE_OVER = kWmUser + 144;              // 1168
constexpr uint32_t WM_PL_FB_MOUSE_OUT = kWmUser + 145;               // 1169
}  // namespace floatingbutton

// The focus-window object's hidden window inside a hooked application (also the floating button's
// callback window). It further takes the editor outcome (engine::) and the proxy shutdown (proxy::).
namespace focuswindow {
constexpr uint32_t WM_PL_FB_STORE_OFFSET = kWmUser + 122;            // 1146
constexpr uint32_t WM_PL_FB_QUERY_OFFSET = kWmUser + 123;            // 1147
constexpr uint32_t WM_PL_FB_CLOSED = kWmUser + 124;                  // 1148
constexpr uint32_t WM_PL_FB_DISABLE_APP = kWmUser + 125;             // 1149
constexpr uint32_t WM_PL_FB_CLICKED = kWmUser + 126;                 // 1150
}  // namespace focuswindow

// ---------------------------------------------------------------------------------------------------
// The editor proxy windows ("PLEngineServerProxy" and "PLEngineClientProxy").
namespace proxy {
constexpr uint32_t WM_PL_PROXY_CONNECT = kWmUser + 250;              // 1274, client to server
constexpr uint32_t WM_PL_PROXY_CLOSE_EDITOR = kWmUser + 251;         // 1275, client to server
constexpr uint32_t WM_PL_PROXY_SHUTDOWN = kWmUser + 252;             // 1276, server to client
constexpr uint32_t WM_PL_PROXY_GET_EDITOR_TEXT = kWmUser + 253;      // 1277, client to server
constexpr uint32_t WM_PL_PROXY_CACHE_WORDS_POS = kWmUser + 254;      // 1278, client to server
constexpr uint32_t WM_PL_PROXY_CACHE_EDITOR_TEXT = kWmUser + 255;    // 1279, client to server
constexpr uint32_t WM_PL_PROXY_GET_WORD_TEXT = kWmUser + 256;        // 1280, client to server
constexpr uint32_t WM_PL_PROXY_GET_INTER_WORDS_TEXT = kWmUser + 257; // 1281, client to server
constexpr uint32_t WM_PL_PROXY_BEFORE_WORD_ID = kWmUser + 258;       // 1282, server to client
constexpr uint32_t WM_PL_PROXY_CHECK_EMPTY_TEXT = kWmUser + 259;     // 1283, client to server
constexpr uint32_t WM_PL_PROXY_ASSIGN_IDS_DONE = kWmUser + 260;      // 1284, server to client
constexpr uint32_t WM_PL_PROXY_EDITOR_BUSY = kWmUser + 261;          // 1285, server to itself, posted

constexpr uint32_t PLCD_PROXY_ASSIGNED_WORDS = 1;    // server to client
constexpr uint32_t PLCD_PROXY_CHECK_TEXT = 2;        // client to server
constexpr uint32_t PLCD_PROXY_EDITOR_TEXT = 3;       // server to client
constexpr uint32_t PLCD_PROXY_SET_TEXT = 4;          // server to client
constexpr uint32_t PLCD_PROXY_WORD_TEXT = 5;         // server to client
constexpr uint32_t PLCD_PROXY_INTER_WORDS_TEXT = 6;  // server to client
constexpr uint32_t PLCD_PROXY_OPEN_DICTIONARY = 8;   // client to server
}  // namespace proxy

// ---------------------------------------------------------------------------------------------------
// The tray window ("PlTrayWnd"): menu commands, which another process may post, and the busy state.
// It also takes engine::WM_PL_REQUEST_STARTED/FINISHED, manager::WM_PL_SETTINGS_CHANGED and
// WM_PL_CLOSE_WINDOW.
namespace tray {
constexpr uint32_t WM_PL_TRAY_NOTIFY = kWmUser + 10;  // 1034, the icon's callback message
constexpr uint32_t kCommandStartWriting = 32770;
constexpr uint32_t kCommandWelcome = 32771;
constexpr uint32_t kCommandDictionary = 32772;
constexpr uint32_t kCommandTemplates = 32773;
constexpr uint32_t kCommandSettings = 32774;
constexpr uint32_t kCommandHelp = 32775;
constexpr uint32_t kCommandShutdown = 32776;
}  // namespace tray

// The manager window ("How to use Penlark"), the resident program's mailbox. It also takes the
// engine's 1133, 1134, 1141, 1142, 1184, 1195 and the editor outcome 1201 to 1203 under their
// engine:: names.
namespace manager {
constexpr uint32_t WM_PL_EMAIL_CHECK_DONE = kWmUser + 98;            // 1122
constexpr uint32_t WM_PL_FB_TARGET_WND = kWmUser + 99;               // 1123
constexpr uint32_t WM_PL_FB_CREATED = kWmUser + 100;                 // 1124
constexpr uint32_t WM_PL_CARET_POSITION = kWmUser + 101;             // 1125, posted
constexpr uint32_t WM_PL_HOOKED_PROCESS = kWmUser + 103;             // 1127
constexpr uint32_t WM_PL_SHOW_FB_HOWTO = kWmUser + 107;              // 1131
constexpr uint32_t WM_PL_SETTINGS_CHANGED = kWmUser + 108;           // 1132, also sent on to the tray
constexpr uint32_t WM_PL_TEXT_TOO_LONG = kWmUser + 111;              // 1135, posted
constexpr uint32_t WM_PL_MOUSE_HOOKED_PROCESS = kWmUser + 113;       // 1137
constexpr uint32_t WM_PL_DICTIONARY_SHORTCUT = kWmUser + 114;        // 1138, from the manager itself
constexpr uint32_t WM_PL_TRANSLATE_TEXT_READY = kWmUser + 115;       // 1139, from the manager itself
constexpr uint32_t WM_PL_CANT_READ_TARGET_TEXT = kWmUser + 116;      // 1140
constexpr uint32_t WM_PL_SWITCH_HOOK_BITNESS = kWmUser + 119;        // 1143, posted
constexpr uint32_t WM_PL_NOTIFIER_CLICKED = kWmUser + 190;           // 1214
constexpr uint32_t WM_PL_NOTIFIER_MOUSE_OVER = kWmUser + 191;        // 1215
constexpr uint32_t WM_PL_NOTIFIER_MOUSE_OUT = kWmUser + 192;         // 1216
constexpr uint32_t WM_PL_QUERY_HOTKEY_MODE = kWmUser + 300;          // 1324, sent by the hook on the trigger key

constexpr uint32_t PLCD_NOTIFIER_SENTENCE = 0x1234;     // string; wParam the focus window
constexpr uint32_t PLCD_DISABLE_FB_APP = 0x2222;        // string: executable file name
constexpr uint32_t PLCD_TRANSLATE_TEXT = 0x3333;        // string: text to translate
constexpr uint32_t PLCD_DICTIONARY_POINT = 0x4444;      // int32 x, y, target window, two unused
constexpr uint32_t PLCD_CAPTURED_WORD = 0x5555;         // string, from PLTray64 during its capture
constexpr uint32_t PLCD_REGISTRY_WRITE = 0x5678;        // a brokered registry write
constexpr uint32_t PLCD_OPEN_HTML_WINDOW = 0x6666;      // caption, URL or HTML, width, height, left, top, isUrl
constexpr uint32_t PLCD_EMAIL_CHECK_REQUEST = 0x7777;   // bitness, reply window, name, time-out, URL

// What the manager answers to WM_PL_QUERY_HOTKEY_MODE: the pending request of the hot key.
enum HotkeyRequestMode : uint32_t { kHotkeyNothing = 0, kHotkeyCheck = 1, kHotkeyDictionary = 2, kHotkeyFloatingButton = 3 };
}  // namespace manager

// The e-mail check dialog inside a hooked application: the manager's answer to its request.
namespace emaildialog {
constexpr uint32_t PLCD_EMAIL_CHECK_RESULT = 0x8888;    // int32 HTTP result, string response text
}

// The 64-bit companion's window ("PlTrayWnd64").
namespace tray64 {
constexpr uint32_t WM_PL_TRAY64_SET_HOOK = kWmUser + 270;            // 1294
constexpr uint32_t WM_PL_TRAY64_CAPTURE_TEXT = kWmUser + 272;        // 1296
}  // namespace tray64

// The key that the manager injects into the foreground application so that the hook library's
// keyboard hook, running in that application's thread, starts the capture.
constexpr uint32_t PL_TRIGGER_KEY = 0xFC;
constexpr uint32_t PL_TRIGGER_SCAN_CODE = 158;

}  // namespace wire
}  // namespace pl
