#pragma once
// The texts of the auto-check notifier: which typed sentences are worth sending to the notifier server,
// what its answer says (the hint and an optional link), and the hint as the popup page shows it.

#include <cstddef>
#include <string>

namespace pl {

// At least two blanks, no "www", and only TAB, LF, CR and the codes 31 to 126.
bool IsValidNotifierSentence(const std::u16string& text);

// The longest sentence sent to the notifier server or written to the log, in UTF-16 units.
constexpr size_t kNotifierSentenceMaxUnits = 500;

// The sentence as it is sent and logged: every TAB, LF and CR made a blank (words stay apart), every
// other control character (C0, DEL and C1) removed, and cut at kNotifierSentenceMaxUnits (never inside
// a surrogate pair). The typing watch reads whatever another application holds, so nothing of it may
// break the request's form or the log's lines.
std::u16string CleanNotifierSentence(const std::u16string& text);

// True when the answer carries a hint: the text between the double quotes after the first "msg=" that a
// double quote follows at once (an empty or unclosed one is none). link is cleared, then set from the
// first "link=" followed by a quoted, non-empty text. message is written only when the result is true.
bool ParseNotifierResponse(const std::u16string& answer, std::u16string& message, std::u16string& link);

// The link is one the popup may open: an address with the scheme http or https (any letter case), with
// something after "//", and no blank or control character anywhere.
bool IsOpenableNotifierLink(const std::u16string& link);

// The longest hint the popup shows, in UTF-16 units; a longer one is cut (never inside a surrogate pair).
constexpr size_t kNotifierHintMaxUnits = 1000;

// The hint as page markup that shows it only as text: bounded, stripped of every control character
// other than the line feed (a CR of a CRLF pair included), html-encoded, and with every "\n\n" and
// then every "\n" made a "<br>".
std::u16string NotifierHintMarkup(const std::u16string& message);

}  // namespace pl
