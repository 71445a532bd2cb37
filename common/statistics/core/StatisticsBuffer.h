#pragma once
// The records that wait in memory for the next write of "stat.log": at most 50; from the tenth on
// every arrival asks for a write, so that normally no more than nine wait.

#include <cstddef>
#include <string>
#include <vector>

namespace pl {

class StatisticsBuffer {
public:
    static constexpr size_t kCapacity = 50;
    static constexpr size_t kFlushThreshold = 10;

    // Appends the record unless the buffer is full (the record is dropped then). Returns true when
    // the buffer now holds enough records to be written.
    bool Add(std::string record);

    bool Empty() const { return records_.empty(); }
    size_t Size() const { return records_.size(); }
    const std::vector<std::string>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    std::vector<std::string> records_;
};

}  // namespace pl
