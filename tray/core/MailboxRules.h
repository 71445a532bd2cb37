#pragma once
// The manager window's decisions on what other processes ask of it, without Win32: which HTML window a
// request opens (and whether its sender may ask for it), where that window goes, which address an
// e-mail check may reach, and what of a request's text may be kept.

#include <cstdint>
#include <optional>
#include <string>

namespace pl {

// ---------------------------------------------------------------------------------------------------
// The HTML window request (0x6666)

enum class HtmlWindowAction {
    Nothing,   // an empty text: nothing is shown
    ShowHtml,  // the text is HTML (with the base folder "gui")
    ShowUrl,   // the text is an address
    ShowFile,  // a page under the html folder: folder and path below
    Refused,   // not for this sender
};

struct HtmlWindowDecision {
    HtmlWindowAction action = HtmlWindowAction::Nothing;
    std::u16string folder;  // ShowFile: the page's folder, relative to the html folder
    std::u16string path;    // ShowFile: html folder + "gui\" + the text
};

// fromOwnThread: the request was made on the resident program's own thread (the editor page). A request
// from anywhere else may open only an http or https address, or a page that lies inside the html folder
// once its path is brought to its canonical form; HTML text it may not show at all. htmlFolder ends
// with a backslash (empty when there is none).
HtmlWindowDecision DecideHtmlWindowRequest(const std::u16string& text, bool isUrl, bool fromOwnThread,
                                           const std::u16string& htmlFolder);

// "scheme://host...": a scheme (a letter, then letters, digits, '+', '-', '.'), "://" and a host that
// is not empty. Its scheme in lower case, or nothing.
std::optional<std::u16string> UrlScheme(const std::u16string& text);

struct WindowPlacementRect {
    int32_t left, top, right, bottom;
};
// left or top -1: a width x height rectangle centred in the work area; otherwise (left, top,
// left + width, top + height). Sizes below 0 count as 0, and no edge passes the range of a 32-bit
// coordinate, whatever numbers a sender gives.
WindowPlacementRect PlaceHtmlWindow(int32_t left, int32_t top, int32_t width, int32_t height,
                                    const WindowPlacementRect& workArea);

// ---------------------------------------------------------------------------------------------------
// The e-mail check request (0x7777)

// The address of the summary page on the configured server (settings.ini's Server and Port), with the
// query of the requested address. The e-mail dialog names the maker's web server; whatever host a
// process names, only this one is asked. Nothing when the requested address is not the summary page
// (path "/client/PHPClient/summary.html" with a "serial=" query), is not an http address, holds a
// control character, or is longer than any mail the dialog sends.
std::optional<std::u16string> EmailCheckAddress(const std::u16string& requestedUrl, const std::u16string& server,
                                                int32_t port);
constexpr size_t kMaxEmailCheckUrlUnits = 16384;

// The request's time-out as the client takes it: a sender's 0 or less, or more than a minute, is the
// dialog's default of 3000 ms.
int32_t EmailCheckTimeoutMs(int32_t requested);

// A request name for the log lines ("[name]"): at most 64 units, no control characters, "Unknown" for
// an empty one.
std::u16string EmailCheckRequestName(const std::u16string& requested);

}  // namespace pl
