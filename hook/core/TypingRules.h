#pragma once
// The typing watch's rules that need no Win32 call: which keys end a sentence for the auto-check
// notifier and on which half of the press the hook acts, which typing keys may show the floating button
// and over how large a control, and which text of Word's sentence at the caret goes to the notifier.

#include <cstdint>
#include <string>

namespace pl {
namespace typingrules {

constexpr uint32_t kKeyEnter = 13;       // VK_RETURN
constexpr uint32_t kKeyPeriod = 190;     // VK_OEM_PERIOD: '.' without Shift
constexpr uint32_t kKeySlash = 191;      // VK_OEM_2: '?' with Shift, '/' without
constexpr uint32_t kKeyTrigger = 0xFC;   // the resident program's trigger key

enum class SentenceKey {
    None,  // not a sentence-ending key (or Ctrl is down): the key goes on through the hook
    Wait,  // the other half of a sentence-ending key: nothing to do, and the key goes no further
    Act,   // the half the notifier acts on: the key-up of '.' and '?', the key-down of Enter
};

// '.' without Shift, '?' (Shift with the slash key) and Enter end a sentence. Enter counts on its
// key-down, since the application moves the caret to the next line as it handles it; '.' and '?' on
// their key-up, once the application has put the character in front of the caret.
SentenceKey JudgeSentenceKey(uint32_t virtualKey, bool keyDown, bool shift, bool ctrl);

// The keys of typing that may show the floating button: digits, letters, Space, Left, Up, Down and the
// trigger key. Right is left out: it is what the capture presses to collapse a selection.
bool IsFloatButtonTypingKey(uint32_t virtualKey);

// A client area from which the button would not cover the text: at least 200 pixels each way.
constexpr long kFloatButtonMinClientSize = 200;
bool IsLargeEnoughForFloatButton(long clientWidth, long clientHeight);

// White space of Word's text at both ends of a sentence: blank, tab, line and paragraph marks, the
// page break and the no-break space. (Word's cell mark, 7, is not white space.)
std::u16string TrimSentence(const std::u16string& text);

// A trimmed sentence that begins with a lower-case ASCII letter may continue the previous one: only
// then is the previous sentence asked for.
bool MayContinuePreviousSentence(const std::u16string& trimmed);

// What goes to the notifier for Word's sentence at the caret (its text as Word gives it) and, when it
// may continue the previous one, that previous sentence's text (empty when there is none). A previous
// sentence that holds a cell mark ("\a", another cell of a table) or ends with '.', '?', '!' or ';'
// stands alone: the sentence is sent trimmed. Otherwise the previous sentence without its leading white
// space, then the sentence without its trailing white space.
std::u16string SentenceForNotifier(const std::u16string& sentence, const std::u16string& previous);

}  // namespace typingrules
}  // namespace pl
