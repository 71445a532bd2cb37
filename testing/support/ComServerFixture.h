#pragma once
// An in-process COM server under test, as a client process meets it: the library beside the test
// program, loaded and registered in the prefix (as regsvr32 would) for the life of a test, its exports
// at hand, and readers of what its registration wrote under HKEY_CLASSES_ROOT.

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

namespace pltest {

// The four exports of a COM server library.
struct ComServerExports {
    typedef HRESULT(STDAPICALLTYPE* Entry)();
    typedef HRESULT(STDAPICALLTYPE* GetClassObjectEntry)(REFCLSID, REFIID, LPVOID*);
    Entry registerServer = nullptr;
    Entry unregisterServer = nullptr;
    Entry canUnloadNow = nullptr;
    GetClassObjectEntry getClassObject = nullptr;
};

// A fixture for the tests of one server: SetUp initialises COM on the test thread, loads the library
// and registers it (each step fails the test with what went wrong); TearDown unregisters it, lets COM
// free what it loaded, and unloads it. A derived fixture calls these first in its own SetUp and last in
// its TearDown.
class ComServerTest : public ::testing::Test {
protected:
    // file: the library's name beside the test program.
    explicit ComServerTest(const std::wstring& file);
    void SetUp() override;
    void TearDown() override;

    const std::wstring& ServerPath() const { return path_; }
    HMODULE Module() const { return module_; }
    const ComServerExports& Exports() const { return exports_; }
    HRESULT CanUnloadNow() const { return exports_.canUnloadNow(); }
    // Unregisters and unloads the library now (a test of what unloading leaves behind); TearDown then
    // has nothing of it to undo. False when FreeLibrary failed.
    bool UnregisterAndUnload();

private:
    std::wstring path_;
    HMODULE module_ = nullptr;
    ComServerExports exports_;
    bool comStarted_ = false;
};

// HKEY_CLASSES_ROOT as registration leaves it.
bool ClassesKeyExists(const std::wstring& path);
// A REG_SZ value (name null: the key's default value), or "<no key>", "<no value>", "<not a string>".
std::wstring ClassesText(const std::wstring& path, const wchar_t* name = nullptr);

}  // namespace pltest
