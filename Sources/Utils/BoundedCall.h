// A call that may never return (one that waits on a server that stopped answering), waited for a
// while only.
#ifndef VURKEL_UTILS_BOUNDEDCALL_H
#define VURKEL_UTILS_BOUNDEDCALL_H

#include <chrono>
#include <functional>

// Runs `call` on a thread of its own and waits up to `patience` for it: false if it has not
// returned by then. The thread is then left to it, so what it uses must outlive it. Where no
// thread can be made (a memory limit), the call is made here and true returned.
bool returnsWithin(std::chrono::milliseconds patience, std::function<void()> call);

#endif
