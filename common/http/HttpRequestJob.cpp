#include "common/http/HttpRequestJob.h"

#include "common/http/HttpKitTransport.h"
#include "common/http/WinInetTransport.h"

namespace pl {

HttpRequestJob::HttpRequestJob() = default;

HttpRequestJob::~HttpRequestJob() {
    if (connection) connection->Release();
    if (kit) kit->Release();
}

void HttpRequestJob::AddRef() { InterlockedIncrement(&refs_); }

void HttpRequestJob::Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
}

bool HttpRequestJob::IsAborting() const {
    ScopedLock hold(lock_);
    return aborting_;
}

void HttpRequestJob::MarkAborting() {
    ScopedLock hold(lock_);
    aborting_ = true;
}

bool HttpRequestJob::IsTimedOut() const {
    ScopedLock hold(lock_);
    return timedOut_;
}

void HttpRequestJob::ClearTimedOut() {
    ScopedLock hold(lock_);
    timedOut_ = false;
}

bool HttpRequestJob::CompletionPosted() const {
    ScopedLock hold(lock_);
    return completionPosted_;
}

bool HttpRequestJob::IsFinished() const {
    ScopedLock hold(lock_);
    return finished_;
}

void HttpRequestJob::PostCompletion() {
    ScopedLock hold(lock_);
    finished_ = true;
    if (aborting_ || completionPosted_ || !window) return;
    // Posted under the lock that Abort takes first: once an abort has begun nothing more reaches the
    // window, whose handle may be gone or reused after the owner has let this worker go.
    completionPosted_ = PostMessageW(window, WM_HTTPCLIENT_DONE, static_cast<WPARAM>(result), requestId) != FALSE;
}

void HttpRequestJob::PostProgress(DWORD bytesSoFar, DWORD totalLength) {
    if (!wantsProgress_) return;
    ScopedLock hold(lock_);
    if (aborting_ || completionPosted_ || !window) return;
    PostMessageW(window, WM_HTTPCLIENT_PROGRESS, bytesSoFar, static_cast<LPARAM>(totalLength));
}

bool HttpRequestJob::ClaimCompletionForWatchdog() {
    ScopedLock hold(lock_);
    if (completionPosted_) return false;
    completionPosted_ = true;
    timedOut_ = true;
    return true;
}

}  // namespace pl
