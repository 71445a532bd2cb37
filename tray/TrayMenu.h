#pragma once
// The tray icon's popup menu: its items in their order, their texts from the hot-key and dictionary
// settings, and the bitmaps shown beside them. The texts and the tooltip are read from the registry each
// time they are built, so a settings change shows after a refresh.

#include <windows.h>

#include <string>

namespace pl {

class TrayMenu {
public:
    TrayMenu() = default;
    // Destroys the menu and deletes the bitmaps.
    ~TrayMenu();
    TrayMenu(const TrayMenu&) = delete;
    TrayMenu& operator=(const TrayMenu&) = delete;

    // The popup menu, built once; the same handle afterwards.
    HMENU Build();
    // The texts of "Start writing" and "Dictionary" built again.
    void RefreshTexts();
    // The menu goes (its bitmaps stay until the object goes).
    void DestroyMenu();
    HMENU Handle() const { return menu_; }

    static std::wstring StartWritingText();
    // Logs the names it is built from ("Dictionary = %s + %s").
    static std::wstring DictionaryText();
    static std::wstring ShutdownText();
    static std::wstring Tooltip();

private:
    void LoadBitmaps();

    HMENU menu_ = nullptr;
    // For 32771 (133), 32772 (131), 32773 (130), 32774 (134), 32775 (132).
    HBITMAP bitmaps_[5] = {};
};

}  // namespace pl
