#pragma once
// What the viewer makes of a parsed record: the names of its severity and category, the text of its
// process, and the colour number of its row.

#include <cstdint>
#include <string>

#include "logger/core/LogRecordParser.h"

namespace pl {

// A colour number is used as a Windows COLORREF (0x00BBGGRR) for the list's text, while the HTML log
// writes the same number as "#RRGGBB" digits, so the two show different colours for Warning and Error.
using ColourNumber = uint32_t;

struct LogRow {
    std::u16string severityName;
    std::u16string categoryName;
    std::u16string processText;
    std::u16string threadId;
    std::u16string time;
    std::u16string message;
    ColourNumber colour = 0;
};

// "UNKNOWN", "TRAY", ... for 0 to 7; "NOT RECOGNIZED" for every other value.
std::u16string CategoryName(int32_t category);

// Each of the red, green and blue bytes multiplied by percent / 100, truncated.
ColourNumber ScaleColor(ColourNumber colour, int percent);

// The process id of a record, as the number the process lookup takes.
uint32_t RecordProcessId(const LogRecordFields& fields);

// Turns records into rows. A severity outside 0 to 3 is shown as its text as received and takes the
// colour of the record before it, so the builder remembers the last colour it gave.
class LogRowBuilder {
public:
    // processName is the executable name of the record's process, empty when it is not known.
    LogRow Build(const LogRecordFields& fields, const std::u16string& processName);

private:
    ColourNumber previousColour_ = 0x000000;
};

}  // namespace pl
