#pragma once
// Saves every clipboard format it can before the system moves text through the clipboard (a simulated
// copy or paste) and puts them all back afterwards, so that the user's clipboard survives.
//
// Left out: CF_BITMAP, CF_METAFILEPICT, CF_PALETTE, CF_OWNERDISPLAY, CF_DSPBITMAP, CF_DSPMETAFILEPICT and
// the private range 0x200 to 0x2FF (a bitmap survives through its CF_DIB form, a metafile through its
// enhanced form). Enhanced metafiles are saved as copies of the metafile, every other format as a copy
// of its global memory block.
//
// One backup covers one operation; it is used on one thread and holds the clipboard open only within a
// call. While it is saved it owns the copied handles.

#include <windows.h>

#include <string>
#include <vector>

namespace pl {

struct ClipboardItem {
    UINT format = 0;
    HANDLE data = nullptr;  // a global memory block, or an enhanced metafile for formats 14 and 0x8E
    std::wstring name;      // the registered name, empty for standard formats and formats without one
};

class ClipboardBackup {
public:
    ClipboardBackup() = default;
    ~ClipboardBackup();
    ClipboardBackup(const ClipboardBackup&) = delete;
    ClipboardBackup& operator=(const ClipboardBackup&) = delete;

    // False when something is already saved or the clipboard cannot be opened (no retry).
    bool Save();

    // Puts the saved formats back and empties the backup. False when nothing is saved or the clipboard
    // cannot be opened or emptied: the items then stay for a later attempt (IsSaved stays true). Also
    // false, with the backup emptied, when some saved format could not be put back.
    bool Restore();

    // True between a successful Save and Restore: the user's clipboard is held here, and only then may
    // the clipboard be replaced (SetClipboardText, ClearClipboard).
    bool IsSaved() const { return saved_; }

    // Formats that Save copies.
    static bool IsSavedFormat(UINT format);

private:
    void FreeItems();

    bool saved_ = false;
    std::vector<ClipboardItem> items_;
};

}  // namespace pl
