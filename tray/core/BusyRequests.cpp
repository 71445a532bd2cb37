#include "tray/core/BusyRequests.h"

#include <algorithm>

namespace pl {

void BusyRequests::Finished(uint64_t window) {
    const auto found = std::find(entries_.begin(), entries_.end(), window);
    if (found != entries_.end()) entries_.erase(found);
}

void BusyRequests::DropGone(const std::function<bool(uint64_t window)>& exists) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](uint64_t window) { return window != 0 && !exists(window); }),
                   entries_.end());
}

int NextBusyFrame(int frame) {
    if (frame == 0) return kFirstBusyFrame;
    const int next = frame + 1;
    return next > kLastBusyFrame ? kFirstBusyFrame : next;
}

}  // namespace pl
