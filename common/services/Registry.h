#pragma once
// Typed registry reads and stores of the product's settings.
//
// A read never creates a key or a value and leaves the caller's default in place when the value is
// missing or has another type. A store never creates a key. In Internet Explorer's protected mode a store
// is not written by this process: it goes to the resident program as a brokered write, which always
// lands under the current user's product key whatever key the caller named.

#include <windows.h>

#include <string>
#include <vector>

#include "common/core/ServerProfile.h"

namespace pl {

extern const wchar_t kProductKey[];   // "SOFTWARE\Penlark"
extern const wchar_t kProfilesKey[];  // "SOFTWARE\Penlark\Profiles"
extern const wchar_t kSoftwareUrlsKey[];  // "SOFTWARE\Penlark\SoftwareUrls"
extern const wchar_t kDebugKey[];     // "SOFTWARE\PenlarkDebug"
extern const wchar_t kUserIdValue[];  // the user id's value name in the product key

// --- Primitives -----------------------------------------------------------------------------------------

// True and the value stored only for an existing REG_DWORD value of exactly 4 bytes.
bool ReadRegistryDword(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD& value);
// REG_SZ or REG_EXPAND_SZ (not expanded), at most 1023 characters, NUL-terminated.
bool ReadRegistryString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, std::wstring& value);

// Writes REG_DWORD into an existing key (true when written), or in protected mode sends the brokered write
// (true when the manager window was found).
bool StoreRegistryDword(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD value);
// The same for REG_SZ; the terminating NUL is written with the text.
bool StoreRegistryString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, const std::wstring& text);

// The brokered write to the resident program's manager window ("How to use Penlark"): kind "D" with the
// value when isDword, else kind "S" with the text. False when there is no such window; true once it has
// handled the packet (whether it wrote the value is not known here).
bool SendRegistryUpdateRequest(const wchar_t* valueName, const std::wstring& text, bool isDword, DWORD value);

// KEY_READ when forReading, else KEY_WRITE; null when the key cannot be opened. The caller closes it.
HKEY OpenRegistryKey(HKEY root, const wchar_t* keyPath, bool forReading);
// Creates or opens parent\subKey (non-volatile). The handle goes to *created when given, else is closed.
bool CreateRegistryKey(HKEY parent, const wchar_t* subKey, HKEY* created = nullptr);
// CreateRegistryKey below root\keyPath; false when that key does not exist.
bool CreateRegistrySubKey(HKEY root, const wchar_t* keyPath, const wchar_t* subKey, HKEY* created = nullptr);
// True only when the value existed and was deleted.
bool DeleteRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName);

// Calls callback(value, name, context) for each REG_DWORD value of the key, in registry order. Values of
// other types are skipped; the enumeration ends at the first value that cannot be read into a name buffer
// of 128 characters (with its NUL) and a data buffer of 256 bytes. Always true.
typedef void (*RegistryDwordCallback)(DWORD value, const wchar_t* name, void* context);
bool EnumRegistryDwordValues(HKEY key, RegistryDwordCallback callback, void* context);

// --- Writing profiles -----------------------------------------------------------------------------------

// One profile per REG_DWORD value of the current user's "SOFTWARE\Penlark\Profiles" (number = data,
// name = value name), in enumeration order; empty when the key is missing.
std::vector<ServerProfile> LoadProfilesFromRegistry();

// --- Named values of the product key (current user unless said) ------------------------------------------

// The user id: the current user's value first; when that read fails, is empty or is "0", the machine's.
bool ReadUserId(std::wstring& userId);
// "Version" of the machine's product key.
bool ReadInstalledVersion(std::wstring& version);
// "DistID"; the caller's value stays when it is missing.
bool ReadDistId(DWORD& distId);
// "ShortCutID" as a virtual-key code; 0 when missing or not a REG_DWORD.
DWORD ReadShortcutKeyCode();

// A DWORD switch of the current user's product key: non-zero is true; missing or another type gives
// the default.
bool ReadProductFlag(const wchar_t* valueName, bool defaultValue);
// "UseSingletonPlEditor", on by default.
bool IsSingletonEditorEnabled();

// "ProxyServer" of the product key, empty when missing.
std::wstring ReadProxyServerSetting();
// ReadProxyServerSetting when "ProxyEnable" is on, else empty.
std::wstring ReadProxyServer();
// The browser's proxy ("ProxyServer" of the current user's Internet Settings) when "ProxyEnable" there
// is present and non-zero; else empty. Never written.
std::wstring ReadIEProxyServer();

bool StoreProxyEnabled(bool enabled);
bool StoreProxyServer(const std::wstring& server);

}  // namespace pl
