#include "platform/system/InstanceLock.h"

#include "tests/platform_system/ScopedEnvironment.h"
#include "tests/platform_system/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using State = platform::CInstanceLock::State;

// A lock holder program holding (or trying) the lock in a process of its own. It reports
// what it got on a pipe and keeps the lock until its standard input closes.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& name) {
        int toChild[2], fromChild[2];
        // Close-on-exec, so that no other holder keeps this one's input open.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        std::string program = LOCK_HOLDER_PATH;
        char* argv[] = {program.data(), const_cast<char*>(name.c_str()), nullptr};
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        char answer = 0;
        if (read(fromChild[0], &answer, 1) == 1) reported = answer;
        close(fromChild[0]);
    }
    ~CLockHolder() { Release(); }

    char Reported() const { return reported; }
    void Kill() {
        if (pid > 0) kill(pid, SIGKILL);
        Release();
    }
    void Release() {
        if (input >= 0) close(input);
        input = -1;
        if (pid > 0) waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int input = -1;
    char reported = 0;
};

class InstanceLockTest : public ::testing::Test {
protected:
    CTempFolder temp;
    CScopedEnvironment runtime{"XDG_RUNTIME_DIR", temp.Folder().string()};
};

TEST_F(InstanceLockTest, ASecondHolderLearnsThatTheLockExists) {
    CLockHolder first("TERVEX_UPDATE");
    ASSERT_EQ(first.Reported(), 'H');
    CLockHolder second("TERVEX_UPDATE");
    EXPECT_EQ(second.Reported(), 'A');
    {
        platform::CInstanceLock here("TERVEX_UPDATE");
        EXPECT_EQ(here.state(), State::AlreadyExists);
    }
    // Another name is another lock.
    CLockHolder other("TERVEX_UPDATE_2");
    EXPECT_EQ(other.Reported(), 'H');

    first.Release();
    platform::CInstanceLock after("TERVEX_UPDATE");
    EXPECT_EQ(after.state(), State::Held);
}

TEST_F(InstanceLockTest, IsReleasedWhenTheHolderIsKilled) {
    CLockHolder first("TERVEX_UPDATE");
    ASSERT_EQ(first.Reported(), 'H');
    first.Kill();
    CLockHolder next("TERVEX_UPDATE");
    EXPECT_EQ(next.Reported(), 'H');
}

TEST_F(InstanceLockTest, TwoLocksInOneProcessExcludeEachOther) {
    auto first = std::make_unique<platform::CInstanceLock>("TERVEX_UPDATE");
    ASSERT_EQ(first->state(), State::Held);
    EXPECT_EQ(platform::CInstanceLock("TERVEX_UPDATE").state(), State::AlreadyExists);
    first.reset();
    EXPECT_EQ(platform::CInstanceLock("TERVEX_UPDATE").state(), State::Held);
}

TEST_F(InstanceLockTest, NamesBecomeSafeFileNamesInTheRuntimeFolder) {
    EXPECT_EQ(platform::InstanceLockPath("TERVEX_UPDATE"), temp.Path("tervex-TERVEX_UPDATE.lock"));
    EXPECT_EQ(platform::InstanceLockPath("../a b/c"), temp.Path("tervex-.._a_b_c.lock"));
    platform::CInstanceLock lock("../escape");
    EXPECT_EQ(lock.state(), State::Held);
    EXPECT_TRUE(std::filesystem::exists(temp.Path("tervex-.._escape.lock")));

    std::filesystem::create_directory(temp.Path("tervex-blocked.lock"));
    platform::CInstanceLock failed("blocked");
    EXPECT_EQ(failed.state(), State::Failed);
    EXPECT_NE(failed.error(), 0);
}

}  // namespace
