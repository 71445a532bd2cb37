#pragma once
// The Outlook releases the doubles stand for, and the registry values through which the system reads
// which Outlook is installed: the current version of the "Outlook.Application" program id
// (HKEY_CLASSES_ROOT "Outlook.Application\CurVer") and, for Outlook 2010, its "Bitness" under
// HKEY_LOCAL_MACHINE "Software\Microsoft\Office\14.0\Outlook" (written in the 32-bit and the 64-bit
// view, so that a reader of either bitness sees it). Test-only: the product never writes these.

#include <windows.h>

#include <string>

namespace pl::officedouble {

enum class OutlookRelease { Outlook2003, Outlook2007, Outlook2010 };
enum class OfficeBitness { Missing, X86, X64 };  // Missing: no Bitness value at all

// "2003", "2007", "2010"; false for anything else.
bool ParseOutlookRelease(const std::wstring& text, OutlookRelease& release);
// The Application.Version text of that release ("11.0.0.8312", "12.0.0.6423", "14.0.0.4760").
std::wstring OutlookVersionText(OutlookRelease release);
// "Outlook.Application.11", ".12", ".14".
std::wstring OutlookCurrentVersionProgId(OutlookRelease release);

// Writes CurVer for the release and, for 2010, the Bitness value ("x86" or "x64"; removed for Missing);
// an earlier release removes any Bitness value. False when a key could not be written.
bool WriteOutlookInstallation(OutlookRelease release, OfficeBitness bitness);
// Removes CurVer and the Bitness values again.
void RemoveOutlookInstallation();

}  // namespace pl::officedouble
