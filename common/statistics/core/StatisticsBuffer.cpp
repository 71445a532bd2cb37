#include "common/statistics/core/StatisticsBuffer.h"

namespace pl {

bool StatisticsBuffer::Add(std::string record) {
    if (records_.size() < kCapacity) records_.push_back(std::move(record));
    if (arrivals_ < kFlushThreshold) ++arrivals_;
    return arrivals_ >= kFlushThreshold;
}

}  // namespace pl
