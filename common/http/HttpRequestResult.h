#pragma once

namespace pl {

// The outcome of one request of the HTTP web client.

enum HttpRequestResult : int {
    HttpResultOk = 0,
    HttpResultOpenFailed = 1,        // a WinINet handle could not be opened
    HttpResultSendFailed = 2,        // the send failed (also every failed kit attempt)
    HttpResultBadAddress = 3,        // the URL cannot be split
    HttpResultBadStatus = 5,         // a status other than 200, or a body or download that came short
    HttpResultFileNotCreated = 6,    // the download file cannot be opened for writing
    HttpResultAborted = 7,           // an abort was under way when the send ended
    HttpResultTimedOut = 8,          // WinINet's own timeout, or the watchdog of an asynchronous request
};

}  // namespace pl
