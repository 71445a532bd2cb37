#pragma once
// Reads an answer line by line into bounded buffers, the way the protocol frames its answers: a line
// ends at a line feed (which is consumed and not kept), and a read with a buffer of n units keeps at most
// n - 1 of them. A line that does not fit is cut, the rest of the answer is given up, and every later
// read yields nothing: a caller reading fixed groups of lines then finishes the group it is in with
// empty lines and stops.

#include <cstddef>
#include <string>

namespace pl {

class LineReader {
public:
    explicit LineReader(const std::u16string& text, size_t position = 0) : text_(text), position_(position) {}

    // Reads the next line with a buffer of bufferUnits units (at least 1). Returns false, with an empty
    // line, when nothing could be read: the text has ended, or an earlier line did not fit. A last line
    // without its line feed is still a line.
    bool ReadLine(std::u16string& line, size_t bufferUnits);

    // An earlier line was longer than its buffer.
    bool LineWasCut() const { return cut_; }
    bool AtEnd() const { return position_ >= text_.size(); }
    size_t Position() const { return position_; }

private:
    const std::u16string& text_;
    size_t position_;
    bool cut_ = false;
};

}  // namespace pl
