/*
 * Kills a counting child process again and again and checks that no value it acknowledged is
 * missing from the store. In each run the child goes on from the stored value and reports its
 * values through a pipe; the test kills it after a random delay, drains the pipe, and only then
 * opens the same folder itself. The stored value carries over from run to run, so a loss would
 * also show in the next child's first value.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "core/storage/storage.hpp"
#include "engine/kvstore/prefs.hpp"
#include "support/temp_folder.hpp"

extern char** environ;

namespace Core {
namespace {

using Counter = Storage<std::string, int>;

// The durability child counting in `folder`, with its acknowledgements readable from `Acks`.
class CountingChild {
public:
    explicit CountingChild(const std::filesystem::path& folder) {
        int ends[2];
        // Returning early leaves both members at -1, which Started reports as false.
        if (::pipe(ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        // Standard output is now the child's copy of the write end, so the original descriptor is
        // no longer needed there.
        posix_spawn_file_actions_addclose(&actions, ends[1]);
        std::string program = NR_DURABILITY_CHILD;
        std::string dir = folder.string();
        char* argv[] = {program.data(), dir.data(), nullptr};
        // After a failed spawn the pid has no defined value; -1 keeps the destructor from
        // signalling some other process.
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // The parent's write end is closed by now, so once the child is dead a read on the drained
        // pipe reports the end instead of blocking.
        _acks = ends[0];
    }
    ~CountingChild() {
        if (_pid > 0) KillAndWait();
        if (_acks >= 0) ::close(_acks);
    }

    bool Started() const { return _pid > 0 && _acks >= 0; }

    // The first acknowledged value, or 0 when none comes within the timeout.
    int FirstAck(std::chrono::milliseconds timeout) {
        pollfd readable{_acks, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(timeout.count())) != 1) return 0;
        int value = 0;
        return ::read(_acks, &value, sizeof value) == sizeof value ? value : 0;
    }

    // Kills the child and returns the last value it acknowledged (`last` if it sent no more).
    int KillAndDrain(int last) {
        // The child must be dead before draining: nothing can be added any more, and the loop ends
        // when the pipe is empty.
        KillAndWait();
        int value = 0;
        while (::read(_acks, &value, sizeof value) == sizeof value) last = value;
        return last;
    }

private:
    void KillAndWait() {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        // Once waited for, the pid may be given to another process, so the destructor must not
        // kill it again.
        _pid = -1;
    }

    pid_t _pid = -1;
    int _acks = -1;
};

TEST(StorageDurability, EveryAcknowledgedSetSurvivesAKillAtARandomMoment) {
    Tests::TempFolder folder;
    const unsigned seed = std::random_device{}();
    // The seed appears in a failure message, so the same sequence of delays can be used again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 8000);

    int stored = 0;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        CountingChild child(folder.Path());
        ASSERT_TRUE(child.Started());
        int first = child.FirstAck(std::chrono::seconds(10));
        // If the last run left 41 on disk, this child reads 41 and must acknowledge 42 first. A
        // timeout gives 0, which fails here too.
        ASSERT_EQ(first, stored + 1) << "the child goes on from the stored value";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        int lastAck = child.KillAndDrain(first);

        ASSERT_TRUE(Engine::Prefs::Open(folder.Path()));
        ASSERT_TRUE(Counter::TryGet("counter", stored)) << "the stored value is complete";
        // The child may die after a write is on disk and before it could acknowledge it.
        EXPECT_TRUE(stored == lastAck || stored == lastAck + 1)
            << "stored " << stored << ", last acknowledged " << lastAck;
        // Closed before the next run's child opens the same folder.
        Engine::Prefs::Close();
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << entry.path();
}

}  // namespace
}  // namespace Core
