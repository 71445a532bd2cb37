#pragma once
// The rules of the check on send that need no Win32 call: which window titles are compose windows, which
// Outlook versions keep Word's editor inside outlook.exe, where a reply's quoted part begins, how much
// of a mail goes to the server and how its text is written into the summary request's address, and the
// dialog's caption and wait page. Positions and lengths are UTF-16 units.

#include <cstddef>
#include <string>

namespace pl {
namespace mailcheck {

// The most of a mail's text that the summary request carries.
constexpr size_t kMaxMailTextUnits = 1024;

// A title holding "Message - ", "- Message" or "Untitled Message" (case-sensitive, anywhere): the
// compose window of a mail whose editor is Word.
bool HasComposeMarker(const std::u16string& title);

// Outlook's Version text ("11.0.8169", "12.0.4518.1014"): true when the number before the first '.' is
// above 11, so Word's editor of a mail lives in outlook.exe and not in winword.exe. A text without '.'
// passes (false), as does one whose part before the '.' is no number.
bool KeepsEditorInOutlook(const std::u16string& version);

// A paragraph that begins with "From:" (case-sensitive): the header line of the quoted part of a reply
// or forward.
bool IsQuoteHeader(const std::u16string& paragraph);

// A mail text of blanks and line ends only: an empty mail, since Word's document of an empty mail still
// holds its final paragraph mark.
bool IsBlankMailText(const std::u16string& text);

// The first kMaxMailTextUnits units of text; a surrogate pair that the limit would split is left out
// whole, so the server never gets half a character.
std::u16string CutMailText(const std::u16string& text, size_t limit = kMaxMailTextUnits);

// The text as the summary request's "text=" value, one unit at a time: tab, line feed, carriage return,
// '#', '&', '/', '?' as "%" and two lowercase hex digits; the no-break space and the other blanks (11, 12,
// 32) as one space; the en dash as '-'; the curly single and double quotation marks as their plain
// forms; letters and digits as they are; every other unit as "%" and its value in lowercase hex, at least
// two digits (so U+00E9 gives %e9 and U+4E2D %4e2d). A surrogate, paired or lone, is such a unit: each
// half is written on its own.
std::u16string EscapeMailText(const std::u16string& text);

// server (the maker's web address, without a trailing '/') + "/client/PHPClient/summary.html?serial=" +
// userId + "&text=" + the escaped text.
std::u16string SummaryUrl(const std::u16string& server, const std::u16string& userId, const std::u16string& text);

// "Penlark Email Check <" + the subject (or "No-Subject" when it is empty) + ">".
std::u16string DialogCaption(const std::u16string& subject);

// The wait message followed by dots '.' (0 to 4), and the page that first shows it.
std::u16string WaitMessage(int dots);
std::u16string WaitPage();
// The wait animation's next dot count: 1, 2, 3, 4, 0, 1, ...
int NextDotCount(int dots);

// The page shown when the server's answer is empty.
std::u16string NoResponsePage();

}  // namespace mailcheck
}  // namespace pl
