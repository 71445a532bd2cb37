#pragma once
// The Windows side of the HTML log: the file behind it (opened by its wide path, so that a temporary
// folder whose name the ANSI code page cannot spell still works), the ANSI code page conversion and
// the temporary folder.

#include <windows.h>

#include <string>

#include "logger/core/HtmlLogger.h"

namespace pl {

class CrtFileOpener : public ByteStreamOpener {
public:
    std::unique_ptr<ByteStream> Create(const std::u16string& path) override;
};

class AnsiCodePageEncoder : public TextEncoder {
public:
    std::string Encode(const std::u16string& text) const override;
};

// The user's temporary folder as GetTempPathW gives it (buffer of MAX_PATH); empty when there is none.
std::u16string TemporaryFolder();

// (Re)creates "PenlarkLog.htm" in the temporary folder with its header row.
bool OpenHtmlLog(CHtmlLogger& logger);

}  // namespace pl
