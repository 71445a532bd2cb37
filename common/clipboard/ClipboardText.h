#pragma once
// The clipboard's Unicode text: read it, set it, empty the clipboard.
//
// The two functions that replace the clipboard take the backup that holds the user's content: they
// leave the clipboard alone unless that backup is saved, so a caller whose backup failed cannot paste
// over the user's clipboard.

#include <windows.h>

#include <string>

#include "common/clipboard/ClipboardBackup.h"

namespace pl {

// The CF_UNICODETEXT content up to its first NUL, never beyond the data block. Opens with one retry
// (OpenClipboardWithRetry); false when the clipboard cannot be opened. True also when there is no
// text, leaving the output as it was.
bool ReadClipboardText(std::wstring& text);

// The text of a CF_UNICODETEXT block: its units up to the first NUL, never beyond the block's end (text
// from another program need not end with a NUL; Wine's clipboard puts one in, Windows' does not).
// False, with the text unchanged, when the block cannot be locked.
bool ReadTextBlock(HANDLE block, std::wstring& text);

// Replaces the clipboard's content by the text alone (CF_UNICODETEXT). False when the backup is not
// saved, the clipboard cannot be opened (one retry), the text cannot be put or the clipboard cannot be
// closed.
bool SetClipboardText(const ClipboardBackup& userContent, const std::wstring& text);

// Opens (no retry), empties and closes the clipboard. False, with nothing changed, when the backup is
// not saved or the clipboard cannot be opened; false also when emptying or closing fails.
bool ClearClipboard(const ClipboardBackup& userContent);

}  // namespace pl
