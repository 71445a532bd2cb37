#include "common/html/PersistWindowPosition.h"

#include <gtest/gtest.h>

#include <string>

namespace pl {
namespace {

const wchar_t kKeyName[] = L"PLTestWindowRect";
const wchar_t kKeyPath[] = L"SOFTWARE\\Penlark\\PLTestWindowRect";

struct StoredRect {
    bool present[4] = {false, false, false, false};
    LONG values[4] = {0, 0, 0, 0};  // top, bottom, left, right
};

StoredRect ReadStored(const wchar_t* path = kKeyPath) {
    StoredRect stored;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return stored;
    const wchar_t* names[] = {L"top", L"bottom", L"left", L"right"};
    for (int i = 0; i < 4; ++i) {
        DWORD value = 0, size = sizeof(value), type = 0;
        if (RegQueryValueExW(key, names[i], nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_DWORD) {
            stored.present[i] = true;
            stored.values[i] = static_cast<LONG>(value);
        }
    }
    RegCloseKey(key);
    return stored;
}

void Store(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                             nullptr));
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

void StoreRect(LONG left, LONG top, LONG right, LONG bottom) {
    Store(L"left", static_cast<DWORD>(left));
    Store(L"top", static_cast<DWORD>(top));
    Store(L"right", static_cast<DWORD>(right));
    Store(L"bottom", static_cast<DWORD>(bottom));
}

bool StoredEquals(LONG left, LONG top, LONG right, LONG bottom) {
    const StoredRect stored = ReadStored();
    for (bool present : stored.present) {
        if (!present) return false;
    }
    return stored.values[0] == top && stored.values[1] == bottom && stored.values[2] == left && stored.values[3] == right;
}

RECT MakeRect(LONG left, LONG top, LONG right, LONG bottom) {
    RECT rect = {left, top, right, bottom};
    return rect;
}

class PersistWindowPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, kKeyPath);
        area_ = GetDesktopWorkArea();
        window_.SetPersistenceKey(kKeyName);
        window_.SetDefaultRect(MakeRect(50, 100, 860, 730));
        window_.SetMinimumSize(810, 630);
    }
    void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, kKeyPath); }

    LONG AreaWidth() const { return area_.right - area_.left; }
    LONG AreaHeight() const { return area_.bottom - area_.top; }

    PersistWindowPosition window_;
    RECT area_ = {};
};

TEST_F(PersistWindowPositionTest, FirstOpeningStoresTheDefaultShortenedToTheWorkArea) {
    window_.SetDefaultRect(MakeRect(50, 100, 50 + AreaWidth() + 300, 100 + AreaHeight() + 200));
    window_.SetMinimumSize(0, 0);
    RECT rect = MakeRect(1, 2, 3, 4);
    EXPECT_FALSE(window_.LoadWindowRect(rect));
    EXPECT_EQ(50, rect.left);
    EXPECT_EQ(100, rect.top);
    EXPECT_EQ(50 + AreaWidth(), rect.right);
    EXPECT_EQ(100 + AreaHeight(), rect.bottom);
    EXPECT_TRUE(StoredEquals(50, 100, 50 + AreaWidth(), 100 + AreaHeight()));
    // Stored and fitting: the next opening takes it.
    RECT again = {};
    EXPECT_TRUE(window_.LoadWindowRect(again));
    EXPECT_EQ(50 + AreaWidth(), again.right);
}

TEST_F(PersistWindowPositionTest, UnusableStoredRectanglesGiveTheDefault) {
    struct Case {
        LONG left, top, right, bottom;
    };
    const Case unusable[] = {
        {0, 100, 0, 800},                                // left and right both 0
        {10, 10, 10 + AreaWidth() + 1, 700},            // wider than the work area (after a screen change)
        {10, -700, 900, 0},                              // above the screen
        {10, 10, 500, 700},                              // narrower than the minimum
    };
    for (const Case& c : unusable) {
        StoreRect(c.left, c.top, c.right, c.bottom);
        RECT rect = {};
        EXPECT_FALSE(window_.LoadWindowRect(rect)) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        EXPECT_EQ(860, rect.right);
        EXPECT_TRUE(StoredEquals(50, 100, 860, 730));  // the default replaced it
    }
}

TEST_F(PersistWindowPositionTest, StoredRectangleIsTakenAndMissingValuesKeepTheCallersCoordinates) {
    StoreRect(20, 30, 850, 700);
    RECT rect = {};
    EXPECT_TRUE(window_.LoadWindowRect(rect));
    EXPECT_EQ(20, rect.left);
    EXPECT_EQ(30, rect.top);
    EXPECT_EQ(850, rect.right);
    EXPECT_EQ(700, rect.bottom);

    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, kKeyPath));
    Store(L"left", 40);
    Store(L"top", 40);
    Store(L"bottom", 700);
    RECT partial = MakeRect(0, 0, 900, 0);
    EXPECT_TRUE(window_.LoadWindowRect(partial));
    EXPECT_EQ(40, partial.left);
    EXPECT_EQ(900, partial.right);

    // Without the key the caller's rectangle does not count, however usable.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, kKeyPath));
    RECT given = MakeRect(20, 30, 850, 700);
    EXPECT_FALSE(window_.LoadWindowRect(given));
    EXPECT_EQ(50, given.left);
}

TEST_F(PersistWindowPositionTest, EmptyKeyNameNeverTouchesTheRegistry) {
    PersistWindowPosition anonymous;
    anonymous.SetDefaultRect(MakeRect(50, 100, 860, 730));
    RECT rect = {};
    EXPECT_FALSE(anonymous.LoadWindowRect(rect));
    EXPECT_EQ(860, rect.right);
    anonymous.SaveWindowRect(rect);
    const StoredRect productKey = ReadStored(L"SOFTWARE\\Penlark");
    for (bool present : productKey.present) EXPECT_FALSE(present);
}

class PersistWindowPositionWindowTest : public PersistWindowPositionTest {
protected:
    void SetUp() override {
        PersistWindowPositionTest::SetUp();
        const RECT rect = MakeRect(60, 70, 60 + 820, 70 + 640);
        ASSERT_NE(nullptr, window_.CreateHtmlWindow(nullptr, &rect, L"Persist test", WS_POPUP | WS_VISIBLE));
    }
};

TEST_F(PersistWindowPositionWindowTest, WindowHasTheClassEveryHtmlWindowBears) {
    wchar_t name[64] = {};
    GetClassNameW(window_.Handle(), name, 64);
    EXPECT_STREQ(L"Penlark class", name);
}

TEST_F(PersistWindowPositionWindowTest, ClosingWhileToggledStoresTheRectangleFromBefore) {
    EXPECT_TRUE(window_.ToggleMaximize());
    RECT now = {};
    GetWindowRect(window_.Handle(), &now);
    EXPECT_EQ(area_.left, now.left);
    EXPECT_EQ(area_.right, now.right);
    EXPECT_EQ(area_.bottom, now.bottom);
    SendMessageW(window_.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(StoredEquals(60, 70, 880, 710));
    EXPECT_EQ(nullptr, window_.Handle());  // the close went on
}

TEST_F(PersistWindowPositionWindowTest, TogglingBackRestoresAndClosingStoresTheCurrentRectangle) {
    window_.ToggleMaximize();
    window_.ToggleMaximize();
    EXPECT_FALSE(window_.IsMaximized());
    MoveWindow(window_.Handle(), 5, 6, 900, 700, FALSE);
    SendMessageW(window_.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(StoredEquals(5, 6, 905, 706));
}

TEST_F(PersistWindowPositionWindowTest, DraggingKeepsTheMinimumSize) {
    // The left border dragged to make the window narrower: the right border moves out instead.
    RECT dragged = MakeRect(300, 70, 880, 710);
    EXPECT_EQ(TRUE, SendMessageW(window_.Handle(), WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&dragged)));
    EXPECT_EQ(300, dragged.left);
    EXPECT_EQ(1110, dragged.right);
    RECT low = MakeRect(60, 200, 880, 710);
    SendMessageW(window_.Handle(), WM_SIZING, WMSZ_TOP, reinterpret_cast<LPARAM>(&low));
    EXPECT_EQ(200, low.top);
    EXPECT_EQ(830, low.bottom);
}

}  // namespace
}  // namespace pl
