#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/WorkAhead.h"

namespace {

void forget(std::string&) {}

// Jobs that note the order in which they start; the first one holds its worker until released.
struct StartOrder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> started;
    bool released = false;

    WorkAhead<std::string>::Job job(const std::string& name, bool hold = false)
    {
        return [this, name, hold] {
            std::unique_lock<std::mutex> lock(mutex);
            started.push_back(name);
            changed.notify_all();
            if (hold) {
                changed.wait(lock, [this] { return released; });
            }
            return name + " done";
        };
    }
    void waitForStart(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started.size() >= count; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// One worker, busy with a job that waits for release(), so everything queued next waits in line.
class WorkAheadHeld : public ::testing::Test {
protected:
    void SetUp() override
    {
        work.queue("hold", order.job("hold", true));
        order.waitForStart(1);
    }

    StartOrder order;
    WorkAhead<std::string> work{forget, 1};
};

}  // namespace

TEST_F(WorkAheadHeld, WorkNeededNextGoesBeforeWhatWaitsInTheOrderItCame)
{
    work.queue("a", order.job("a"));
    work.queue("b", order.job("b"));
    work.queue("x", order.job("x"), true);
    work.queue("y", order.job("y"), true);
    work.queue("a", order.job("a again"), true);  // already waiting: stays where it is, once
    order.release();
    order.waitForStart(5);  // the worker has reached each one, so the takes below only collect
    std::string result;
    for (const char* key : {"b", "a", "y", "x", "hold"}) {
        ASSERT_TRUE(work.take(key, result));
        EXPECT_EQ(result, std::string(key) + " done");
    }
    EXPECT_FALSE(work.take("a", result));
    const std::vector<std::string> expected = {"hold", "x", "y", "a", "b"};
    EXPECT_EQ(order.started, expected);
}

TEST_F(WorkAheadHeld, TakingWorkNoWorkerReachedDoesItOnTheSpotAndKeepsTheRestInOrder)
{
    work.queue("a", order.job("a"));
    work.queue("x", order.job("x"), true);
    work.queue("y", order.job("y"), true);
    std::string result;
    ASSERT_TRUE(work.take("x", result));  // on this thread, while the worker is held
    EXPECT_EQ(result, "x done");
    work.queue("z", order.job("z"), true);
    order.release();
    order.waitForStart(5);
    work.drop();
    const std::vector<std::string> expected = {"hold", "x", "y", "z", "a"};
    EXPECT_EQ(order.started, expected);
}
