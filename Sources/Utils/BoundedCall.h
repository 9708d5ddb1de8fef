// A call that may never return (one that waits on a server that stopped answering), waited for a
// while only.
#ifndef VURKEL_UTILS_BOUNDEDCALL_H
#define VURKEL_UTILS_BOUNDEDCALL_H

#include <atomic>
#include <chrono>
#include <functional>

// Runs `call` on a thread of its own and waits up to `patience` for it: false if it has not
// returned by then. The thread is then left to it, so what it uses must outlive it. Where no
// thread can be made (a memory limit), the call is made here and true returned.
bool returnsWithin(std::chrono::milliseconds patience, std::function<void()> call);

// The calls into one server that may stop answering. Once one of them has not returned, any
// later one would wait behind it on the same server: from then on none is made.
class ServerCalls
{
public:
    // As returnsWithin; false at once, without making the call, once an earlier one did not
    // return within its patience.
    bool returnWithin(std::chrono::milliseconds patience, std::function<void()> call);
    bool givenUp() const { return unanswered.load(); }

private:
    std::atomic<bool> unanswered{false};
};

// SDL's audio calls that reach the sound server, whichever part of the demo makes them.
ServerCalls& soundServerCalls();

#endif
