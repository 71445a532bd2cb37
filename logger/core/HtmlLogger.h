#pragma once
// The HTML log: every record the viewer receives becomes one row of a table in "PenlarkLog.htm", so
// that the log of a run can be opened in a browser afterwards. The page is written in the ANSI code
// page; its layout is kept byte for byte as older readers of these files expect it.

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "logger/core/LogRowModel.h"

namespace pl {

// An abstract lock around the logger's operations.
class CLock {
public:
    virtual ~CLock() = default;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
};

// The viewer has one thread, so its lock locks nothing.
class CNULLLock : public CLock {
public:
    int Lock() override { return 1; }
    int Unlock() override { return 1; }
};

// Where the page's bytes go. Destroying the stream closes it.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual bool Write(const std::string& bytes) = 0;
};

class ByteStreamOpener {
public:
    virtual ~ByteStreamOpener() = default;
    // Creates the file, or empties it when it exists; null when it cannot be opened.
    virtual std::unique_ptr<ByteStream> Create(const std::u16string& path) = 0;
};

// Converts a cell's text to the page's code page.
class TextEncoder {
public:
    virtual ~TextEncoder() = default;
    virtual std::string Encode(const std::u16string& text) const = 0;
};

struct CellStyle {
    int fontSize = 4;
    ColourNumber colour = 0;
};

class CHtmlLogger {
public:
    static const int kColumnCount = 6;
    static const size_t kCellUnits = 400;            // a cell shows at most this many UTF-16 units
    static const size_t kAttributeChars = 23;        // a column attribute is at most this long
    static const ColourNumber kEvenRowColour = 0xFFFFFF;
    static const ColourNumber kOddRowColour = 0xF0F0F0;

    CHtmlLogger(ByteStreamOpener& opener, const TextEncoder& encoder, CLock& lock);
    ~CHtmlLogger();
    CHtmlLogger(const CHtmlLogger&) = delete;
    CHtmlLogger& operator=(const CHtmlLogger&) = delete;

    // Closes an open file first, creates or empties the file at path and writes the page's head.
    bool Open(const std::u16string& path, ColourNumber backgroundColour, ColourNumber textColour);
    // Starts the table: the six cells exist from here until Close, and the row count restarts.
    bool BeginTable();
    // Both false for an index outside 0 to 5 or before the table began.
    bool SetCell(int index, const std::u16string& text);
    bool SetCellAttribute(int index, const std::string& attribute);
    // One row from the current cell texts: TH cells for the header, TD cells with the style (when
    // given) otherwise. A failed write ends the row and returns false.
    bool WriteTableRow(const CellStyle* style, bool header);
    // Frees the cells and, when a file is open, ends the page and closes it.
    void Close();

    bool IsOpen() const { return stream_ != nullptr; }
    const std::u16string& Path() const { return path_; }

private:
    struct Cell {
        std::u16string text;
        std::string attribute;
    };
    class Hold;

    bool Write(const std::string& bytes);
    std::string CellBytes(const Cell& cell, const CellStyle* style, bool header,
                          ColourNumber background) const;
    void CloseUnlocked();

    ByteStreamOpener& opener_;
    const TextEncoder& encoder_;
    CLock& lock_;
    std::u16string path_;
    std::unique_ptr<ByteStream> stream_;
    std::unique_ptr<std::array<Cell, kColumnCount>> columns_;
    int rowCount_ = 0;
};

// The first units of text, at most maxUnits, never ending between the two halves of a surrogate pair.
std::u16string CutCellText(const std::u16string& text, size_t maxUnits);

// A record's cell for the page: "&", "<", ">" and the double quote become entities, then the text is
// cut to kCellUnits units without breaking an entity or a surrogate pair. Every cell of a record row
// goes through this: all of them carry text from the sender.
std::u16string HtmlCellText(const std::u16string& text);

// "PenlarkLog.htm" in folder, with a backslash between them unless the folder ends in one (or in a
// slash).
std::u16string HtmlLogPath(const std::u16string& folder);

// (Re)creates the log in tempFolder: the page's head, the table and the header row. False when the
// folder is empty or anything cannot be written.
bool OpenHtmlLog(CHtmlLogger& logger, const std::u16string& tempFolder);

// Writes one record row: all six cells escaped, font size 4 in the row's colour.
bool WriteLogRecord(CHtmlLogger& logger, const LogRow& row);

}  // namespace pl
