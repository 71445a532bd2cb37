#pragma once
// What the statistics manager needs from an HTTP client to send "stat.log": one asynchronous form
// POST at a time, its outcome reported on the thread that started it.

#include <functional>
#include <memory>
#include <string>

namespace pl {

class StatisticsUploader {
public:
    // result: the HTTP client's request result (0 = the server answered); response: its answer text.
    using DoneCallback = std::function<void(int result, const std::wstring& response)>;

    virtual ~StatisticsUploader() = default;

    // Starts posting the body to the address, each wait on the network bounded by timeoutMs. A request
    // still running is abandoned first, without a callback. True: done follows once, later, on this
    // thread, unless abandoned or the uploader is destroyed first. False: nothing was started and done
    // never runs.
    virtual bool PostForm(const std::wstring& url, const std::string& body, int timeoutMs, DoneCallback done) = 0;
};

// The uploader over the system's HTTP client, as the resident program uses it.
std::unique_ptr<StatisticsUploader> CreateHttpStatisticsUploader();

}  // namespace pl
