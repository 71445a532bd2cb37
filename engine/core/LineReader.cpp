#include "engine/core/LineReader.h"

namespace pl {

bool LineReader::ReadLine(std::u16string& line, size_t bufferUnits) {
    line.clear();
    if (cut_ || position_ >= text_.size()) return false;
    const size_t keep = bufferUnits > 0 ? bufferUnits - 1 : 0;
    const size_t feed = text_.find(u'\n', position_);
    const size_t end = feed == std::u16string::npos ? text_.size() : feed;
    if (end - position_ > keep) {
        line.assign(text_, position_, keep);
        position_ += keep;
        cut_ = true;
        return true;
    }
    line.assign(text_, position_, end - position_);
    position_ = feed == std::u16string::npos ? text_.size() : feed + 1;
    return true;
}

}  // namespace pl
