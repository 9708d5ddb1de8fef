// Calls into a server that stopped answering: waited for a while, then left; and once one has been
// left, the next call to the same server is not made at all.
#include "Utils/BoundedCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

using namespace std::chrono_literals;

namespace
{
// A server that answers once released.
struct Server
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    void wait() const { released.wait(); }
};

template <typename F> std::chrono::milliseconds timeOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}
}

TEST(BoundedCall, ACallThatReturnsIsWaitedForAndOneThatDoesNotIsLeftAfterItsPatience)
{
    bool made = false;
    EXPECT_TRUE(returnsWithin(2s, [&] { made = true; }));
    EXPECT_TRUE(made);

    auto server = std::make_shared<Server>();
    bool returned = true;
    const auto waited = timeOf([&] { returned = returnsWithin(200ms, [server] { server->wait(); }); });
    EXPECT_FALSE(returned);
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 2s);
    server->release.set_value();
}

TEST(BoundedCall, OnceACallToAServerWasLeftTheNextIsNotMade)
{
    ServerCalls calls;
    EXPECT_TRUE(calls.returnWithin(2s, [] {}));
    EXPECT_FALSE(calls.givenUp());

    auto server = std::make_shared<Server>();
    EXPECT_FALSE(calls.returnWithin(200ms, [server] { server->wait(); }));
    EXPECT_TRUE(calls.givenUp());

    // The stuck call still holds the server: a second one would only wait behind it.
    std::atomic<bool> made{false};
    bool returned = true;
    const auto waited = timeOf([&] { returned = calls.returnWithin(2s, [&made] { made = true; }); });
    EXPECT_FALSE(returned);
    EXPECT_FALSE(made.load());
    EXPECT_LT(waited, 200ms);
    server->release.set_value();

    // Calls to another server are not affected.
    ServerCalls other;
    EXPECT_TRUE(other.returnWithin(2s, [] {}));
}
