#pragma once
// Work on numbered items spread over a pool of threads, the results taken in the items'
// order, so that what comes out is the same with one thread or many.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace testlog {

// Runs `work(state, i)` for i = 0 .. count - 1 on `threads` threads, each with a `State` of
// its own, and hands each result to `take(result)` on the calling thread in the order of i.
// At most a few results per thread wait for their turn.
template <class State, class Work, class Take>
void RunInOrder(std::size_t count, unsigned threads, Work work, Take take) {
    using Result = decltype(work(std::declval<State&>(), std::size_t{}));
    if (threads <= 1 || count <= 1) {
        State state;
        for (std::size_t i = 0; i < count; ++i) {
            Result result = work(state, i);
            take(result);
        }
        return;
    }
    const std::size_t window = 4 * static_cast<std::size_t>(threads);
    std::vector<std::optional<Result>> done(window);  // item i waits in done[i % window]
    std::mutex mutex;
    std::condition_variable finished, room;
    std::size_t next = 0, taken = 0;
    const auto worker = [&] {
        State state;
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return next == count || next < taken + window; });
                if (next == count) return;
                i = next++;
            }
            Result result = work(state, i);
            {
                std::lock_guard lock(mutex);
                done[i % window].emplace(std::move(result));
            }
            finished.notify_one();
        }
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    while (taken < count) {
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            std::optional<Result>& slot = done[taken % window];
            finished.wait(lock, [&] { return slot.has_value(); });
            result = std::move(slot);
            slot.reset();
            ++taken;
        }
        room.notify_all();
        take(*result);
    }
}

}  // namespace testlog
