#pragma once
// The records that wait in memory for the next write of "stat.log": at most 50. The first nine
// arrivals wait; the tenth and every one after it ask for a write, so that after start-up a record
// waits only while a write cannot be done.

#include <cstddef>
#include <string>
#include <vector>

namespace pl {

class StatisticsBuffer {
public:
    static constexpr size_t kCapacity = 50;
    static constexpr size_t kFlushThreshold = 10;

    // Appends the record unless the buffer is full (the record is dropped then). Returns true from
    // the tenth arrival on (dropped ones count).
    bool Add(std::string record);

    bool Empty() const { return records_.empty(); }
    size_t Size() const { return records_.size(); }
    const std::vector<std::string>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    std::vector<std::string> records_;
    size_t arrivals_ = 0;  // stops counting at the threshold
};

}  // namespace pl
