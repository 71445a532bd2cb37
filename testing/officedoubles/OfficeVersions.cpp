#include "testing/officedoubles/OfficeVersions.h"

namespace pl::officedouble {

namespace {

constexpr wchar_t kCurVerKey[] = L"Outlook.Application\\CurVer";
constexpr wchar_t kOutlook2010Key[] = L"Software\\Microsoft\\Office\\14.0\\Outlook";
constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

bool SetString(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& value, REGSAM view) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void RemoveValue(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, name);
    RegCloseKey(key);
}

void RemoveBitness() {
    for (REGSAM view : kViews) RemoveValue(HKEY_LOCAL_MACHINE, kOutlook2010Key, L"Bitness", view);
}

}  // namespace

bool ParseOutlookRelease(const std::wstring& text, OutlookRelease& release) {
    if (text == L"2003") {
        release = OutlookRelease::Outlook2003;
    } else if (text == L"2007") {
        release = OutlookRelease::Outlook2007;
    } else if (text == L"2010") {
        release = OutlookRelease::Outlook2010;
    } else {
        return false;
    }
    return true;
}

std::wstring OutlookVersionText(OutlookRelease release) {
    switch (release) {
    case OutlookRelease::Outlook2003: return L"11.0.0.8312";
    case OutlookRelease::Outlook2007: return L"12.0.0.6423";
    case OutlookRelease::Outlook2010: return L"14.0.0.4760";
    }
    return L"";
}

std::wstring OutlookCurrentVersionProgId(OutlookRelease release) {
    switch (release) {
    case OutlookRelease::Outlook2003: return L"Outlook.Application.11";
    case OutlookRelease::Outlook2007: return L"Outlook.Application.12";
    case OutlookRelease::Outlook2010: return L"Outlook.Application.14";
    }
    return L"";
}

bool WriteOutlookInstallation(OutlookRelease release, OfficeBitness bitness) {
    // HKEY_CLASSES_ROOT's program ids are one key for both bitnesses.
    if (!SetString(HKEY_CLASSES_ROOT, kCurVerKey, nullptr, OutlookCurrentVersionProgId(release), 0)) return false;
    RemoveBitness();
    if (release != OutlookRelease::Outlook2010 || bitness == OfficeBitness::Missing) return true;
    const wchar_t* value = bitness == OfficeBitness::X64 ? L"x64" : L"x86";
    for (REGSAM view : kViews) {
        if (!SetString(HKEY_LOCAL_MACHINE, kOutlook2010Key, L"Bitness", value, view)) return false;
    }
    return true;
}

void RemoveOutlookInstallation() {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kCurVerKey);
    RemoveBitness();
}

}  // namespace pl::officedouble
