#pragma once
// The notification icon's busy state: one entry per server request under way (a request's window, as a
// number; 0 when the engine names none), duplicates allowed, and the frame of the busy animation.

#include <cstdint>
#include <functional>
#include <vector>

namespace pl {

const int kIdleIconId = 107;
const int kFirstBusyFrame = 138;
const int kLastBusyFrame = 147;

class BusyRequests {
public:
    void Started(uint64_t window) { entries_.push_back(window); }
    // Removes the first entry of that window (nothing when there is none).
    void Finished(uint64_t window);
    // Drops the entries whose window is gone; an entry 0 names no window and stays.
    void DropGone(const std::function<bool(uint64_t window)>& exists);
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }

private:
    std::vector<uint64_t> entries_;
};

// The frame after frame: idle (0) starts at the first busy frame, the last wraps to the first.
int NextBusyFrame(int frame);

}  // namespace pl
