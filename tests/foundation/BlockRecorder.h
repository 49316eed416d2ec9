// Records what the containers ask of the block heap while it is alive, to show exact sizes and frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/BlockHeap.h"

namespace orvex_test {

class BlockRecorder {
public:
    struct Event {
        uintptr_t before;
        const void* after;
        size_t bytes;
    };

    BlockRecorder() { vyx::SetBlockWatcher(&BlockRecorder::Watch, this); }
    ~BlockRecorder() { vyx::SetBlockWatcher(nullptr, nullptr); }
    BlockRecorder(const BlockRecorder&) = delete;
    BlockRecorder& operator=(const BlockRecorder&) = delete;

    // The sizes asked for by allocations and reallocations, in order (frees are not listed).
    std::vector<size_t> Sizes() const {
        std::vector<size_t> sizes;
        for (const Event& e : events)
            if (e.after) sizes.push_back(e.bytes);
        return sizes;
    }
    int Frees() const {
        int n = 0;
        for (const Event& e : events)
            if (!e.after && e.before) ++n;
        return n;
    }
    // Blocks made while recording and not freed yet.
    size_t Live() const { return live.size(); }
    void Reset() { events.clear(); }

    std::vector<Event> events;

private:
    static void Watch(void* user, uintptr_t before, const void* after, size_t bytes) {
        auto* self = static_cast<BlockRecorder*>(user);
        self->events.push_back({before, after, bytes});
        if (before && (after || bytes == 0)) self->live.erase(before);
        if (after) self->live.insert(reinterpret_cast<uintptr_t>(after));
    }

    std::set<uintptr_t> live;
};

} // namespace orvex_test
