#include "common/http/HttpWebClient.h"

#include <wininet.h>

#include <cstring>
#include <new>

#include "common/core/BoundaryGuard.h"
#include "common/http/HttpKitTransport.h"
#include "common/http/HttpRequestJob.h"
#include "common/http/WinInetTransport.h"
#include "common/http/core/HttpTransferRules.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"

namespace pl {

namespace {

const wchar_t kWindowClass[] = L"HttpWebClientWndClass";
const int kKitPostRetries = 3;

LONG volatile g_useKit = 1;
InternetGetConnectedStateFn volatile g_connectedState = nullptr;

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

bool SameTextNoCase(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

void RunJob(HttpRequestJob* job) {
    const HttpRequestResult result = GuardBoundary(
        HttpResultSendFailed, [&] { return job->useKit ? SendWithKit(*job) : SendWithWinInet(*job); },
        [&](const EscapedException&) {
            LogMessage(LogError, LogLogic, L"[%s] Http request failed with an exception!", job->name.c_str());
        });
    job->result = result;
    job->SetRunning(false);
    LogMessage(LogInfo, LogLogic, L"[%s] Async %s finished after %d seconds", job->name.c_str(), job->Verb(),
               static_cast<int>((GetTickCount() - job->startTick) / 1000));
    job->PostCompletion();
}

}  // namespace

CHttpWebClient::CHttpWebClient() {
    DWORD useKit = 1;
    ReadRegistryDword(HKEY_CURRENT_USER, kDebugKey, L"UseChilkat", useKit);
    InterlockedExchange(&g_useKit, useKit != 0 ? 1 : 0);
}

CHttpWebClient::~CHttpWebClient() {
    Abort(false, kAbortWaitMs);
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
}

bool CHttpWebClient::UsesKitTransport() { return g_useKit != 0; }

bool CHttpWebClient::IsInternetConnected() {
    const InternetGetConnectedStateFn probe = g_connectedState;
    DWORD flags = 0;
    return (probe ? probe : &InternetGetConnectedState)(&flags, 0) != FALSE;
}

InternetGetConnectedStateFn SetInternetGetConnectedStateForTesting(InternetGetConnectedStateFn probe) {
    void* previous = InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_connectedState),
                                                reinterpret_cast<void*>(probe));
    return previous ? reinterpret_cast<InternetGetConnectedStateFn>(previous) : &InternetGetConnectedState;
}

void CHttpWebClient::SetHeader(const std::wstring& name, const std::wstring& value) {
    m_headers.Set(ToU16(name), ToU16(value));
}

bool CHttpWebClient::EnsureWindow() {
    if (m_window) return true;
    HINSTANCE instance = ThisModule();
    WNDCLASSW existing;
    if (GetClassInfoW(instance, kWindowClass, &existing) && existing.lpfnWndProc != &CHttpWebClient::WindowProc) {
        // Left behind by an earlier load of this module at the same address.
        UnregisterClassW(kWindowClass, instance);
    }
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &CHttpWebClient::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogMessage(LogError, LogLogic, L"[%s] Failed to register the http client window class (error %d)!",
                   m_name.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, instance, this);
    if (!m_window) {
        LogMessage(LogError, LogLogic, L"[%s] Failed to create the http client window (error %d)!", m_name.c_str(),
                   static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

LRESULT CALLBACK CHttpWebClient::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    CHttpWebClient* client = reinterpret_cast<CHttpWebClient*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (client) {
        // True: the message was the client's own and is answered 0.
        const bool handled = GuardBoundary(
            true,
            [&] {
                switch (message) {
                case WM_HTTPCLIENT_PROGRESS:
                    client->OnProgress(wParam, lParam);
                    return true;
                case WM_HTTPCLIENT_DONE:
                    client->OnDone(wParam, lParam);
                    return true;
                case WM_TIMER:
                    if (wParam == kWatchdogTimerId) client->OnWatchdog();
                    return true;
                case WM_NCDESTROY:
                    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                    return false;
                default:
                    return false;
                }
            },
            [&](const EscapedException&) {
                LogMessage(LogError, LogLogic, L"[%s] Http client message %d failed with an exception!",
                           client->m_name.c_str(), static_cast<int>(message));
            });
        if (handled) return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI CHttpWebClient::WorkerThreadProc(void* parameter) {
    // The thread keeps the module that holds its code loaded, so a worker that its owner stopped
    // waiting for can still finish after the owner (and even the module's last user) is gone.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&WorkerThreadProc), &module);
    HttpRequestJob* job = static_cast<HttpRequestJob*>(parameter);
    RunJob(job);
    job->Release();
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

HttpRequestJob* CHttpWebClient::NewJob(const std::wstring& url, bool post, const void* body, DWORD length,
                                       bool async) {
    HttpRequestJob* job = new HttpRequestJob;
    job->name = m_name;
    job->url = url;
    job->post = post;
    if (body && length) job->body.assign(static_cast<const char*>(body), length);
    job->headerText = m_headerText;
    job->timeoutMs = m_timeout;
    job->keepAlive = m_keepAlive;
    job->noCache = m_noCache;
    job->downloadFile = m_downloadFile;
    job->useKit = UsesKitTransport();
    job->window = async ? m_window : nullptr;
    job->proxyOverride = m_proxyOverride;
    job->proxyOverrideText = m_proxyOverrideText;
    if (job->useKit) {
        // Every attempt of this request carries the headers; the next request starts without them.
        job->headers = m_headers;
        m_headers.Clear();
        job->kitRetries = post ? kKitPostRetries : 0;
        job->kit = new HttpKitSession;
    } else {
        if (!m_connection) m_connection = new WinInetConnection;
        m_connection->AddRef();
        job->connection = m_connection;
    }
    return job;
}

HttpRequestResult CHttpWebClient::OpenOnTransport(HttpRequestJob& job) {
    // The kit checks nothing before its attempt: a bad address fails the attempt itself.
    if (job.useKit) return HttpResultOk;
    return job.connection->OpenRequest(job);
}

void CHttpWebClient::TakeOutcome(HttpRequestJob& job) {
    m_result = job.result;
    m_responseText = job.responseText;
    m_proxyOverride = job.proxyOverride;
    m_proxyOverrideText = job.proxyOverrideText;
}

bool CHttpWebClient::GetAsync(const std::wstring& url, const std::wstring& downloadFile, void* context,
                              HttpDoneCallback done, HttpProgressCallback progress) {
    if (m_job && m_job->IsRunning()) {
        if (!m_post && SameTextNoCase(url, m_url) && SameTextNoCase(downloadFile, m_downloadFile)) {
            if (progress) {
                m_progress = progress;
                m_job->SetWantsProgress(true);
            }
            return true;
        }
        Abort(false, kAbortWaitMs);
    } else {
        Abort(m_keepConnection, kAbortWaitMs);
    }
    if (!EnsureWindow()) {
        m_result = HttpResultOpenFailed;
        return false;
    }
    m_result = HttpResultOk;
    m_downloadFile = downloadFile;
    m_body.clear();
    m_post = false;
    m_url = url;
    return StartAsync(NewJob(url, false, nullptr, 0, true), context, done, progress);
}

bool CHttpWebClient::PostAsync(const std::wstring& url, const void* body, DWORD length, void* context,
                               HttpDoneCallback done, HttpProgressCallback progress) {
    Abort(m_job && m_job->IsRunning() ? false : m_keepConnection, kAbortWaitMs);
    if (!EnsureWindow()) {
        m_result = HttpResultOpenFailed;
        return false;
    }
    m_result = HttpResultOk;
    m_downloadFile.clear();
    m_body.assign(body && length ? static_cast<const char*>(body) : "", body ? length : 0);
    m_post = true;
    m_url = url;
    return StartAsync(NewJob(url, true, body, length, true), context, done, progress);
}

bool CHttpWebClient::PostTextAsync(const std::wstring& url, const char* text, void* context, HttpDoneCallback done,
                                   HttpProgressCallback progress) {
    return PostAsync(url, text, text ? static_cast<DWORD>(std::strlen(text)) : 0, context, done, progress);
}

bool CHttpWebClient::StartAsync(HttpRequestJob* job, void* context, HttpDoneCallback done,
                                HttpProgressCallback progress) {
    if (++m_lastRequestId <= 0) m_lastRequestId = 1;
    job->requestId = m_lastRequestId;
    job->SetWantsProgress(progress != nullptr);

    const HttpRequestResult opened = OpenOnTransport(*job);
    if (opened != HttpResultOk) {
        m_result = opened;
        job->Release();
        return false;
    }

    job->SetRunning(true);
    job->AddRef();  // the worker's reference
    HANDLE thread = CreateThread(nullptr, 0, &CHttpWebClient::WorkerThreadProc, job, 0, nullptr);
    if (!thread) {
        LogMessage(LogError, LogLogic, L"[%s] Failed to start the internet thread (error %d)!", m_name.c_str(),
                   static_cast<int>(GetLastError()));
        job->Release();
        job->Release();
        m_result = HttpResultOpenFailed;
        return false;
    }
    m_job = job;
    m_thread = thread;
    m_requestId = job->requestId;
    m_context = context;
    m_done = done;
    m_progress = progress;
    // The watchdog bounds the whole transfer; WinINet's own timeouts bound each wait on the network.
    const DWORD watchdog = job->useKit ? 0 : WatchdogDelayMs(job->timeoutMs);
    if (watchdog) SetTimer(m_window, kWatchdogTimerId, watchdog, nullptr);
    return true;
}

bool CHttpWebClient::Post(const std::wstring& url, const void* body, DWORD length) {
    Abort(m_keepConnection, kAbortWaitMs);
    m_result = HttpResultOk;
    m_downloadFile.clear();
    m_body.assign(body && length ? static_cast<const char*>(body) : "", body ? length : 0);
    m_post = true;
    m_url = url;
    HttpRequestJob* job = NewJob(url, true, body, length, false);
    HttpRequestResult result = OpenOnTransport(*job);
    if (result == HttpResultOk) {
        job->SetRunning(true);
        result = job->useKit ? SendWithKit(*job) : SendWithWinInet(*job);
        job->SetRunning(false);
    }
    job->result = result;
    TakeOutcome(*job);
    job->Release();
    Abort(m_keepConnection, kAbortWaitMs);
    return m_result == HttpResultOk;
}

bool CHttpWebClient::PostText(const std::wstring& url, const char* text) {
    return Post(url, text, text ? static_cast<DWORD>(std::strlen(text)) : 0);
}

void CHttpWebClient::Abort(bool keepConnection, DWORD waitMs) {
    if (m_job) {
        HttpRequestJob* job = m_job;
        m_job = nullptr;
        // First, so that the worker posts nothing more and opens nothing more.
        job->MarkAborting();
        if (job->connection) {
            if (keepConnection) {
                job->connection->CloseRequest();
            } else {
                job->connection->CloseAll();
            }
        }
        if (job->kit) job->kit->Cancel();
        bool ended = true;
        if (m_thread) {
            if (!job->CompletionPosted()) {
                LogMessage(LogDebug, LogLogic, L"[%s] Aborting internet thread!", m_name.c_str());
            }
            // A worker that has finished its job writes nothing more, so its outcome is final even
            // while its thread is still on its way out.
            if (WaitForSingleObject(m_thread, waitMs) != WAIT_OBJECT_0 && !job->IsFinished()) {
                // Terminating it could leave a lock of WinINet or of the heap held for ever; it has
                // no way back to this client, so it may end on its own.
                ended = false;
                LogMessage(LogError, LogLogic, L"[%s] Internet thread did not end in time and was left to end on its own!",
                           m_name.c_str());
            }
            CloseHandle(m_thread);
            m_thread = nullptr;
        }
        if (ended) {
            TakeOutcome(*job);
        } else {
            m_result = HttpResultAborted;
            m_responseText.clear();
            if (m_connection && m_connection == job->connection) {
                // Still in the worker's hands: the next request gets a connection of its own.
                m_connection->Release();
                m_connection = nullptr;
            }
        }
        job->Release();
    }
    if (m_window) KillTimer(m_window, kWatchdogTimerId);
    if (m_connection) {
        if (keepConnection) {
            m_connection->CloseRequest();
        } else {
            m_connection->CloseAll();
            m_connection->Release();
            m_connection = nullptr;
        }
    }
    DropPendingMessages();
    m_requestId = 0;
    m_context = nullptr;
    m_done = nullptr;
    m_progress = nullptr;
}

void CHttpWebClient::DropPendingMessages() {
    // Everything the worker posted is in the queue by now (it posts nothing once the abort began).
    if (!m_window) return;
    MSG message;
    while (PeekMessageW(&message, m_window, WM_HTTPCLIENT_PROGRESS, WM_HTTPCLIENT_DONE, PM_REMOVE | PM_NOYIELD)) {
    }
}

void CHttpWebClient::OnProgress(WPARAM bytesSoFar, LPARAM totalLength) {
    if (m_requestId && m_progress) {
        m_progress(m_context, static_cast<DWORD>(bytesSoFar), static_cast<DWORD>(totalLength));
    }
}

void CHttpWebClient::OnDone(WPARAM result, LPARAM requestId) {
    if (requestId == 0 || requestId != m_requestId) return;  // from a request that was aborted
    HttpDoneCallback done = m_done;
    void* context = m_context;
    Abort(false, kAbortWaitMs);
    if (done) done(context, static_cast<HttpRequestResult>(result));
}

void CHttpWebClient::OnWatchdog() {
    KillTimer(m_window, kWatchdogTimerId);
    if (!m_job || !m_job->ClaimCompletionForWatchdog()) return;  // the worker's completion is on its way
    LogMessage(LogError, LogLogic, L"[%s] Http %s request to '%s' timed out!", m_name.c_str(), m_job->Verb(),
               m_url.c_str());
    const LPARAM requestId = m_requestId;
    HttpDoneCallback done = m_done;
    void* context = m_context;
    Abort(false, kAbortWaitMs);
    m_result = HttpResultTimedOut;
    m_requestId = requestId;
    m_done = done;
    m_context = context;
    PostMessageW(m_window, WM_HTTPCLIENT_DONE, HttpResultTimedOut, requestId);
}

}  // namespace pl
