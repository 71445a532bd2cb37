#pragma once
// How a test drives an editor client in another process and hears what reaches it. The test sends a
// ClientCommand to the peer's control window (WM_COPYDATA, kind = the command); the peer runs it on
// its own thread and answers the command's HRESULT. Everything that reaches the peer's client while it
// runs (its listener's calls, what its notify window is sent or posted, a command's out-values) comes
// back as ClientEvents, in order, to the test's report window (WM_COPYDATA, kind kEventKind). The same
// events are what an in-process recorder keeps, so one table of expected events serves both.
//
// Platform-free: the packets are the bounded codec's.

#include <cstdint>
#include <string>
#include <vector>

#include "common/core/PacketCodec.h"
#include "common/core/ProxyPackets.h"

namespace pltest {

enum class ClientEventType : uint32_t {
    Ready = 1,             // a: the peer's control window
    EnumerateWords,        // a: how many words the listener handed out
    SetText,               // text
    AssignIdToWord,        // a: word id, b: start position, text
    AssignIdToWordsDone,
    HighlightPhrase,       // a: phrase id, b: start position, text
    HighlightPhrasesDone,
    NotifySent,            // a: message, b: wParam, c: lParam
    NotifyPosted,          // a: message, b: wParam, c: lParam
    AppliedText,           // the text the notify window read from the editor on WM_PL_APPLY_CHANGES (a: HRESULT)
    Result,                // a command's out-values: a HRESULT, b the updated before-word id, text
    Samples,               // a benchmark's round trips: text holds one microsecond count per unit pair
};

struct ClientEvent {
    ClientEventType type = ClientEventType::Ready;
    int64_t a = 0;
    int64_t b = 0;
    int64_t c = 0;
    std::u16string text;
};

const uint32_t kEventKind = 0x5E5E;

pl::PacketWriter EncodeEvent(const ClientEvent& event);
bool DecodeEvent(const void* data, size_t size, ClientEvent& event);

enum class ClientCommandKind : uint32_t {
    CheckText = 0x5C01,    // window: parent; text; words: what the listener hands out
    SendCheckText,         // text; words
    CloseEditor,
    GetEditorText,
    GetWordText,           // a: word id
    GetInterWordsText,     // a: after-word id, b: before-word id
    CacheWordsPos,
    CacheEditorText,
    OpenDictionary,        // text: word, text2: translation, window: parent
    ClearListener,
    DestroyClientWindow,   // the application's window goes without a word to the server
    ForgedCheckText,       // a check packet sent from another window of the peer than its client's
    RoundTrips,            // a: how many round trips, b: 0 GetEditorText, 1 a whole check (connect, the text
                           // with two words, their ids back, the close); the times come back as Samples
    Quit,
};

struct ClientCommand {
    ClientCommandKind kind = ClientCommandKind::Quit;
    int64_t window = 0;
    std::u16string text;
    std::u16string text2;
    uint32_t a = 0;
    uint32_t b = 0;
    std::vector<pl::ProxyWordEntry> words;
};

pl::PacketWriter EncodeCommand(const ClientCommand& command);
bool DecodeCommand(uint32_t kind, const void* data, size_t size, ClientCommand& command);

// One line per event, for a test's failure report.
std::string Describe(const ClientEvent& event);

}  // namespace pltest
