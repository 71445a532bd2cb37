#include "tray/TrayMenu.h"

#include <algorithm>
#include <utility>

#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "tray/TrayResources.h"
#include "tray/core/TrayTexts.h"

namespace pl {

namespace {

using namespace wire::tray;

struct MenuBitmap {
    UINT command;
    int resource;
};

// Commands 32771 and 32773 have no item, so their bitmaps show nowhere; they stay reachable by command.
const MenuBitmap kMenuBitmaps[] = {
    {kCommandWelcome, IDB_MENU_WELCOME},     {kCommandDictionary, IDB_MENU_DICTIONARY},
    {kCommandTemplates, IDB_MENU_TEMPLATES}, {kCommandSettings, IDB_MENU_SETTINGS},
    {kCommandHelp, IDB_MENU_HELP},
};

const COLORREF kKeyColour = RGB(255, 0, 255);

DWORD ReadDword(const wchar_t* name, DWORD defaultValue) {
    DWORD value = defaultValue;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, value);
    return value;
}

// The artwork is drawn on a key colour at the usual size of a menu check mark; the menu shows it on the
// menu's own background, in a bitmap of the size the system gives check marks (centred, never scaled,
// so that no pixel is blurred and the key colour never bleeds into the picture).
HBITMAP LoadMenuBitmap(int resource) {
    const HBITMAP source = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!source) return nullptr;
    BITMAP info = {};
    GetObjectW(source, sizeof info, &info);
    const int width = GetSystemMetrics(SM_CXMENUCHECK), height = GetSystemMetrics(SM_CYMENUCHECK);
    const HDC screen = GetDC(nullptr);
    const HDC from = CreateCompatibleDC(screen);
    const HDC to = CreateCompatibleDC(screen);
    const HBITMAP result = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldFrom = SelectObject(from, source);
    const HGDIOBJ oldTo = SelectObject(to, result);
    RECT all = {0, 0, width, height};
    FillRect(to, &all, GetSysColorBrush(COLOR_MENU));
    const int copyWidth = std::min<int>(width, info.bmWidth), copyHeight = std::min<int>(height, info.bmHeight);
    TransparentBlt(to, (width - copyWidth) / 2, (height - copyHeight) / 2, copyWidth, copyHeight, from,
                   (info.bmWidth - copyWidth) / 2, (info.bmHeight - copyHeight) / 2, copyWidth, copyHeight, kKeyColour);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    DeleteObject(source);
    return result;
}

}  // namespace

TrayMenu::~TrayMenu() {
    DestroyMenu();
    for (HBITMAP& bitmap : bitmaps_) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

std::wstring TrayMenu::StartWritingText() { return ToWide(StartWritingItemText(HotkeyName(ReadShortcutKeyCode()))); }

std::wstring TrayMenu::DictionaryText() {
    const std::u16string modifier = ModifierName(ReadDword(L"DictKeyState", 2));
    const std::u16string button = MouseButtonName(ReadDword(L"DictMouseButton", 2));
    LogMessage(LogInfo, LogTray, L"Dictionary = %s + %s", ToWide(modifier).c_str(), ToWide(button).c_str());
    return ToWide(DictionaryItemText(modifier, button));
}

std::wstring TrayMenu::ShutdownText() {
    return ToWide(ShutdownItemText(ToU16(GetProductName())));
}

std::wstring TrayMenu::Tooltip() {
    return ToWide(TrayTooltip(ToU16(GetProductName()), HotkeyName(ReadShortcutKeyCode())));
}

void TrayMenu::LoadBitmaps() {
    for (size_t i = 0; i < sizeof kMenuBitmaps / sizeof kMenuBitmaps[0]; ++i) {
        if (!bitmaps_[i]) bitmaps_[i] = LoadMenuBitmap(kMenuBitmaps[i].resource);
    }
}

HMENU TrayMenu::Build() {
    if (menu_) return menu_;
    menu_ = CreatePopupMenu();
    if (!menu_) return nullptr;
    AppendMenuW(menu_, MF_STRING, kCommandStartWriting, StartWritingText().c_str());
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING, kCommandDictionary, DictionaryText().c_str());
    AppendMenuW(menu_, MF_STRING, kCommandSettings, L"Settings");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING, kCommandHelp, L"Help");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING, kCommandShutdown, ShutdownText().c_str());
    LoadBitmaps();
    for (size_t i = 0; i < sizeof kMenuBitmaps / sizeof kMenuBitmaps[0]; ++i) {
        // One bitmap for both states of the item.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS;
        info.hbmpChecked = bitmaps_[i];
        info.hbmpUnchecked = bitmaps_[i];
        SetMenuItemInfoW(menu_, kMenuBitmaps[i].command, FALSE, &info);
    }
    return menu_;
}

void TrayMenu::RefreshTexts() {
    if (!menu_) return;
    // Only the text changes: the item keeps its bitmaps.
    const std::pair<UINT, std::wstring> items[] = {{kCommandStartWriting, StartWritingText()},
                                                   {kCommandDictionary, DictionaryText()}};
    for (const auto& item : items) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<wchar_t*>(item.second.c_str());
        SetMenuItemInfoW(menu_, item.first, FALSE, &info);
    }
}

void TrayMenu::DestroyMenu() {
    if (menu_) ::DestroyMenu(menu_);
    menu_ = nullptr;
}

}  // namespace pl
