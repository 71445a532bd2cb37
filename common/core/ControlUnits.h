#pragma once
// What counts as a control character in text that crosses into a file, a log record, a server request
// or a page: the C0 controls, DEL and the C1 controls. One rule, so that a name the mailbox cleans is
// also one the application lists accept and the notifier sends.

namespace pl {

constexpr bool IsControlUnit(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

}  // namespace pl
