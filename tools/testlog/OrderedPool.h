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

// The items one after the other on the calling thread, until `take` says stop.
template <class State, class Work, class Take>
void RunHere(std::size_t count, Work&& work, Take&& take) {
    State state;
    for (std::size_t i = 0; i < count; ++i) {
        auto result = work(state, i);
        if (!take(result)) return;
    }
}

// Runs `work(state, i)` for i = 0 .. count - 1 on `threads` threads, each with a `State` of
// its own, and hands each result to `take(result)` in the order of i, one at a time. The
// thread that finishes the next result in order takes it and whatever follows it ready,
// so no thread is woken per item; at most a few results per thread wait for their turn.
template <class State, class Work, class Take>
void RunInOrder(std::size_t count, unsigned threads, Work work, Take take) {
    using Result = decltype(work(std::declval<State&>(), std::size_t{}));
    if (threads <= 1 || count <= 1) {
        RunHere<State>(count, work, [&](Result& result) {
            take(result);
            return true;
        });
        return;
    }
    const std::size_t window = 4 * static_cast<std::size_t>(threads);
    std::vector<std::optional<Result>> done(window);  // item i waits in done[i % window]
    std::mutex mutex;
    std::condition_variable room;
    std::size_t next = 0, taken = 0;
    bool taking = false;  // a thread is taking results
    const auto worker = [&] {
        State state;
        std::unique_lock lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return next == count || next < taken + window; });
            if (next == count) return;
            const std::size_t i = next++;
            lock.unlock();
            Result result = work(state, i);
            lock.lock();
            done[i % window].emplace(std::move(result));
            if (taking) continue;
            taking = true;
            for (std::optional<Result>* ready; (ready = &done[taken % window])->has_value();) {
                Result mine = std::move(**ready);
                ready->reset();
                ++taken;
                lock.unlock();
                take(mine);
                lock.lock();
            }
            taking = false;
            room.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
}

// As RunInOrder, but every result is taken on the calling thread, for a taker bound to it
// (a database connection is used by the thread that opened it); `take(result)` returning
// false stops the work. The caller waits only when the next result is not ready yet.
template <class State, class Work, class Take>
void RunInOrderHere(std::size_t count, unsigned threads, Work work, Take take) {
    using Result = decltype(work(std::declval<State&>(), std::size_t{}));
    if (threads <= 1 || count <= 1) {
        RunHere<State>(count, work, take);
        return;
    }
    const std::size_t window = 4 * static_cast<std::size_t>(threads);
    std::vector<std::optional<Result>> done(window);  // item i waits in done[i % window]
    std::mutex mutex;
    std::condition_variable room, ready;
    std::size_t next = 0, taken = 0;
    bool stop = false;
    const auto worker = [&] {
        State state;
        std::unique_lock lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return stop || next == count || next < taken + window; });
            if (stop || next == count) return;
            const std::size_t i = next++;
            lock.unlock();
            Result result = work(state, i);
            lock.lock();
            done[i % window].emplace(std::move(result));
            if (i == taken) ready.notify_one();
        }
    };
    std::vector<std::jthread> pool;  // joined before the results they fill go
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    std::unique_lock lock(mutex);
    while (taken < count) {
        std::optional<Result>& slot = done[taken % window];
        ready.wait(lock, [&] { return slot.has_value(); });
        Result mine = std::move(*slot);
        slot.reset();
        lock.unlock();
        const bool more = take(mine);
        lock.lock();
        ++taken;
        stop = !more;
        room.notify_all();
        if (stop) break;
    }
}

}  // namespace testlog
