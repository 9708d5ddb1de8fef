/*
 * Runs a call on a detached thread while the caller waits on a condition variable, and lets a
 * ServerCalls object remember a timeout so that later calls are refused.
 */
#include "Utils/BoundedCall.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

bool returnsWithin(std::chrono::milliseconds patience, std::function<void()> call)
{
    struct Done
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool value = false;
    };
    // Shared with the thread, since a late call still locks the mutex after this function has
    // returned.
    auto done = std::make_shared<Done>();
    try
    {
        std::thread([done, call] {
            call();
            std::lock_guard<std::mutex> lock(done->mutex);
            done->value = true;
            done->changed.notify_all();
        }).detach();
    }
    catch (const std::system_error&)
    {
        call();
        return true;
    }
    std::unique_lock<std::mutex> lock(done->mutex);
    // The predicate covers spurious wake-ups and a call that finished before the wait began.
    return done->changed.wait_for(lock, patience, [&] { return done->value; });
}

bool ServerCalls::returnWithin(std::chrono::milliseconds patience, std::function<void()> call)
{
    if (unanswered.load())
        return false;
    if (returnsWithin(patience, std::move(call)))
        return true;
    unanswered = true;
    return false;
}

ServerCalls& soundServerCalls()
{
    static ServerCalls calls;
    return calls;
}
