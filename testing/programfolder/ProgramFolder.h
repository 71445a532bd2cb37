#pragma once
// A program folder for one test: a fresh folder under the temporary folder into which a test copies the
// programs and components it needs (under their shipped names), and the processes it starts from there.
// Everything goes when the objects go: the processes still running (only those this object started,
// by their handles) and then the folder.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/support/Peer.h"
#include "testing/support/Pump.h"

namespace pltest {

// TestBinFolder (testing/support/Peer.h): the folder of the running test program (win32\bin or win64\bin of
// the build), with its backslash.
// The other tree's bin folder: ..\..\win64\bin\ seen from the 32-bit tests.
std::wstring Win64BinFolder();
// The source tree's html\english folder, as Wine shows the Linux path.
std::wstring SourceHtmlFolder();

class TestProgramFolder {
public:
    explicit TestProgramFolder(const std::wstring& name);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    const std::wstring& Path() const { return path_; }  // with its trailing backslash
    // Copies from (a full path, or a file of the test's bin folder) to the folder as asName (default:
    // the same name). False when the copy failed.
    bool Add(const std::wstring& from, const std::wstring& asName = std::wstring());
    // The pages, as an installation lays them out (html\english\...).
    bool AddHtml();
    // settings.ini with the given server and port (a closed port by default: no test goes anywhere), and
    // the report address, which names the maker's web server, on the same server and port.
    bool WriteSettings(const std::wstring& server = L"http://127.0.0.1", int port = 1);
    bool Remove(const std::wstring& name);

    // DllRegisterServer of a COM server library in the folder, undone (DllUnregisterServer) when the
    // folder goes. S_OK or the failure.
    HRESULT RegisterServer(const std::wstring& name);

private:
    std::wstring path_;
    std::vector<HMODULE> registered_;
};

// A program of the folder started in its own folder, as the system starts it: the toolkit's peer runner
// with that folder as the current one.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // CreateProcess of "program" arguments (program quoted), in the program's folder. attributes: the
    // process's security (null: the default).
    bool Start(const std::wstring& program, const std::wstring& arguments = std::wstring(),
               SECURITY_ATTRIBUTES* attributes = nullptr);
    DWORD Id() const { return peer_.ProcessId(); }
    HANDLE Handle() const { return peer_.Handle(); }
    bool Running() const { return peer_.Handle() && !peer_.Ended(); }
    // Waits (serving the messages sent to this thread) until the process ends; false at the deadline.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
    // Ends the process and keeps its handle, so a test can still wait for the end and read the code.
    void Terminate();

private:
    PeerProcess peer_;  // ends the process when it still runs
};

// The processes whose executable lies in folder (ids), from the process list of the prefix.
std::vector<DWORD> ProcessesInFolder(const std::wstring& folder);

// A top-level window of the process with that class and title (either may be null); waits for it.
HWND WaitForProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title, DWORD timeoutMs);

}  // namespace pltest
