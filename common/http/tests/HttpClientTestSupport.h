#pragma once
// What the HTTP client tests share: readers of the transport switch and proxy values in the registry,
// a recorder of callbacks, and a worker thread with a deadline.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/http/HttpWebClient.h"
#include "testing/support/Pump.h"
#include "testing/support/RegistryValue.h"

namespace httptest {

using pltest::ScopedRegistryValue;

bool ReadDword(const wchar_t* keyPath, const wchar_t* name, DWORD& value);
bool ReadString(const wchar_t* keyPath, const wchar_t* name, std::wstring& value);

extern const wchar_t kInternetSettings[];

struct CallbackRecorder {
    int doneCalls = 0;
    pl::HttpRequestResult result = pl::HttpResultOk;
    DWORD doneThread = 0;
    std::vector<std::pair<DWORD, DWORD>> progress;  // bytes so far, total
    DWORD progressThread = 0;

    static void Done(void* context, pl::HttpRequestResult result);
    static void Progress(void* context, DWORD bytesSoFar, DWORD total);
};

using pltest::PumpPending;
using pltest::PumpUntil;

// Runs the work on a thread of its own (which owns the clients the work builds and serves their
// messages) and waits for it up to the deadline. False when it has not ended by then: the thread is
// left to end on its own, so the work must own everything it touches from the step that may block on.
bool RunOnOwnThreadWithin(std::function<void()> work, DWORD timeoutMs);

// A port on 127.0.0.1 where nothing listens.
unsigned short ClosedLoopbackPort();

// The text of a file, or false when it does not exist.
bool ReadWholeFile(const std::wstring& path, std::string& content);
std::wstring TempFilePath(const wchar_t* name);

}  // namespace httptest
