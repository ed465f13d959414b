/*
 * Checks that an instance lock lets one holder per name exist at a time for a user, whether the
 * rivals run in other processes or in the same one. CLockHolder runs the lock holder program at
 * LOCK_HOLDER_PATH as a child and waits for the single letter it reports: H for held, A for
 * already exists, F for failed. The child, and with it the lock, stays alive until the holder
 * closes the child's input pipe. The fixture gives each test a lock folder inside a temporary
 * folder. The tests cover release on exit and on kill, how names become file names, a per-user
 * folder that ignores XDG_RUNTIME_DIR and TMPDIR, and the folders and files that make taking the
 * lock fail.
 */
#include "platform/system/InstanceLock.h"

#include "tests/platform_system/ScopedEnvironment.h"
#include "tests/platform_system/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the child inherits the environment as it stands at the moment of the
// spawn, including variables a test has just set.
extern char** environ;

namespace {

using State = platform::CInstanceLock::State;

// A lock holder program holding (or trying) the lock in a process of its own, in `folder`
// or, when that is empty, in the user's lock folder. It reports what it got on a pipe
// and keeps the lock until its standard input closes.
class CLockHolder {
public:
    // Returns only after the child has written its letter or closed its output, so on return the
    // lock is either held by the child or known not to be. If a pipe cannot be made, pid and input
    // stay -1 and reported stays 0.
    CLockHolder(const std::string& name, const std::string& folder) {
        int toChild[2], fromChild[2];
        // Close-on-exec, so that no other holder keeps this one's input open.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 leaves the new descriptor without close-on-exec, so standard input and output
        // survive into the program while the original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        std::string program = LOCK_HOLDER_PATH;
        // The arguments are the program, the lock name and, only when one is given, the folder.
        // With just two arguments the holder program uses the user's lock folder.
        std::vector<char*> argv{program.data(), const_cast<char*>(name.c_str())};
        if (!folder.empty()) argv.push_back(const_cast<char*>(folder.c_str()));
        argv.push_back(nullptr);
        // On spawn failure pid becomes -1, and the read below then sees end of file.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copies of the child's pipe ends must be closed. Otherwise the child's input
        // could never reach end of file, and the read below would block for good if the child died
        // without writing.
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        char answer = 0;
        // The byte is 'H', 'A' or 'F'. reported stays 0 if the child ended or never started.
        if (read(fromChild[0], &answer, 1) == 1) reported = answer;
        close(fromChild[0]);
    }
    // Holders are only built in place: Holder returns a prvalue, so no copy is made. A copy would
    // close the same descriptor and wait for the same child twice.
    ~CLockHolder() { Release(); }

    char Reported() const { return reported; }
    // SIGKILL gives the child no chance to clean up, so a lock that is released afterwards is one
    // the system frees when the process dies.
    void Kill() {
        if (pid > 0) kill(pid, SIGKILL);
        Release();
    }
    // Closing input first ends the child's read loop. Waiting before closing would hang, because
    // the child exits only once its standard input is closed. A second call does nothing more.
    void Release() {
        if (input >= 0) close(input);
        input = -1;
        if (pid > 0) waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    // -1 while no child runs, or once it has been reaped.
    pid_t pid = -1;
    int input = -1;
    // 0 until the child's letter arrives.
    char reported = 0;
};

// Each test has a lock folder of its own, so that no other run of the tools takes part.
class InstanceLockTest : public ::testing::Test {
protected:
    // Holders and in-process locks both use this test's own lock folder.
    CLockHolder Holder(const std::string& name) { return CLockHolder(name, locks); }
    // Held through unique_ptr so a test can end the lock early with reset, or keep it for a single
    // statement.
    std::unique_ptr<platform::CInstanceLock> Lock(const std::string& name) {
        return std::make_unique<platform::CInstanceLock>(name, locks);
    }

    CTempFolder temp;
    // Declared after temp so that temp exists when this path is built, since member order decides
    // initialization order.
    std::string locks = temp.Path("locks");
};

TEST_F(InstanceLockTest, ASecondHolderLearnsThatTheLockExists) {
    CLockHolder first = Holder("TERVEX_UPDATE");
    ASSERT_EQ(first.Reported(), 'H');
    CLockHolder second = Holder("TERVEX_UPDATE");
    EXPECT_EQ(second.Reported(), 'A');
    // An in-process attempt sees the child's lock too. The temporary lock object is destroyed at
    // the end of the statement.
    EXPECT_EQ(Lock("TERVEX_UPDATE")->state(), State::AlreadyExists);
    // Another name is another lock.
    CLockHolder other = Holder("TERVEX_UPDATE_2");
    EXPECT_EQ(other.Reported(), 'H');

    first.Release();
    // The second holder is still running but holds nothing after its A. So once first has been
    // released and reaped, a new lock can be held.
    EXPECT_EQ(Lock("TERVEX_UPDATE")->state(), State::Held);
}

TEST_F(InstanceLockTest, IsReleasedWhenTheHolderIsKilled) {
    CLockHolder first = Holder("TERVEX_UPDATE");
    ASSERT_EQ(first.Reported(), 'H');
    first.Kill();
    CLockHolder next = Holder("TERVEX_UPDATE");
    EXPECT_EQ(next.Reported(), 'H');
}

TEST_F(InstanceLockTest, TwoLocksInOneProcessExcludeEachOther) {
    auto first = Lock("TERVEX_UPDATE");
    ASSERT_EQ(first->state(), State::Held);
    EXPECT_EQ(Lock("TERVEX_UPDATE")->state(), State::AlreadyExists);
    // A second lock in the same process is refused as well. Destroying the first with reset frees
    // the name.
    first.reset();
    EXPECT_EQ(Lock("TERVEX_UPDATE")->state(), State::Held);
}

TEST_F(InstanceLockTest, NamesBecomeSafeFileNamesInAFolderOnlyTheUserCanEnter) {
    // Characters such as '/' and ' ' become '_' and .lock is appended. So ../a b/c gives
    // .._a_b_c.lock inside the folder, not a path leading out of it.
    EXPECT_EQ(platform::InstanceLockPath("TERVEX_UPDATE", locks), locks + "/TERVEX_UPDATE.lock");
    EXPECT_EQ(platform::InstanceLockPath("../a b/c", locks), locks + "/.._a_b_c.lock");
    auto lock = Lock("../escape");
    EXPECT_EQ(lock->state(), State::Held);
    EXPECT_TRUE(std::filesystem::exists(locks + "/.._escape.lock"));
    // Taking a lock creates the folder with mode 0700, owned by the effective user.
    struct stat info {};
    ASSERT_EQ(stat(locks.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(InstanceLockTest, OneLockPerUserWhateverTheEnvironmentSays) {
    // A desktop and a service of one user have different runtime folders.
    const std::string expected = "/tmp/tervex-" + std::to_string(geteuid()) + "/TERVEX_UPDATE.lock";
    {
        CScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path("desktop"));
        // The folder is a fixed one under /tmp named with the effective user id, so the runtime
        // folder is not used.
        EXPECT_EQ(platform::UserLockFolder() + "/TERVEX_UPDATE.lock", expected);
        EXPECT_EQ(platform::InstanceLockPath("TERVEX_UPDATE"), expected);
    }
    {
        CScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path("service"));
        CScopedEnvironment tmp("TMPDIR", temp.Path("elsewhere"));
        // TMPDIR is not followed either.
        EXPECT_EQ(platform::InstanceLockPath("TERVEX_UPDATE"), expected);
    }

    // Across processes in the user's real lock folder, under a name no tool uses.
    const std::string name = "tervex-lock-test-" + std::to_string(getpid());
    std::optional<CLockHolder> desktop;
    {
        CScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path("desktop"));
        // The child is spawned inside the block so it inherits the desktop value, and the optional
        // lets it outlive the block.
        desktop.emplace(name, "");
    }
    ASSERT_EQ(desktop->Reported(), 'H');
    CScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path("service"));
    CLockHolder service(name, "");
    // Under a different runtime folder, the second child still meets the first child's lock.
    EXPECT_EQ(service.Reported(), 'A');
    desktop->Release();
    // This file lies in the user's real lock folder, not the temporary one, so it is removed by
    // hand once the desktop child has exited.
    std::filesystem::remove(platform::InstanceLockPath(name));
}

TEST_F(InstanceLockTest, ALockThatCannotBeMadeOrTrustedIsNotTaken) {
    struct Case {
        const char* name;
        std::function<std::string()> folder;  // prepares the lock folder, returns it
        const char* reason;                   // part of the reason given
    };
    // Each case must make the lock fail with a nonzero error and a reason containing the given
    // fragment. A missing parent is not created, links count as not being folders, and a link or
    // folder standing where the lock file goes cannot be opened.
    const Case cases[] = {
        {"no parent folder", [&] { return temp.Path("missing/locks"); }, "cannot make "},
        {"a file, not a folder", [&] { return temp.Write("plain", "x"); }, " is not a folder"},
        {"a link to a folder",
         [&] {
             std::filesystem::create_directory(temp.Path("real"));
             std::filesystem::create_directory_symlink(temp.Path("real"), temp.Path("linked"));
             return temp.Path("linked");
         },
         " is not a folder"},
        {"a link planted as the lock file",
         [&] {
             std::filesystem::create_directory(locks);
             std::filesystem::create_symlink(temp.Path("target"), locks + "/TERVEX_UPDATE.lock");
             return locks;
         },
         "cannot open "},
        {"a folder planted as the lock file",
         [&] {
             std::filesystem::create_directories(locks + "/TERVEX_UPDATE.lock");
             return locks;
         },
         "cannot open "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary folder, with the lock folder inside it, is emptied before each case so no
        // case sees another case's files.
        std::filesystem::remove_all(temp.Folder());
        std::filesystem::create_directories(temp.Folder());
        // c.folder() runs first, preparing the path the lock is given.
        platform::CInstanceLock lock("TERVEX_UPDATE", c.folder());
        EXPECT_EQ(lock.state(), State::Failed);
        EXPECT_NE(lock.error(), 0);
        EXPECT_NE(lock.reason().find(c.reason), std::string::npos) << lock.reason();
    }
}

TEST_F(InstanceLockTest, AFolderOfAnotherUserIsRefusedAndAWideOneNarrowed) {
    // A folder open to everyone is narrowed to 0700, and the lock is still taken.
    std::filesystem::create_directory(locks);
    chmod(locks.c_str(), 0777);
    EXPECT_EQ(Lock("TERVEX_UPDATE")->state(), State::Held);
    struct stat info {};
    ASSERT_EQ(stat(locks.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Another user's folder: root gives one away; any other user finds root's own in "/".
    std::string others = "/";
    // Root makes a folder and gives it to another user id. A non-root user is tested with '/',
    // which root owns.
    if (geteuid() == 0) {
        others = temp.Path("others");
        ASSERT_TRUE(std::filesystem::create_directory(others));
        ASSERT_EQ(chown(others.c_str(), 12345, 12345), 0);
    }
    platform::CInstanceLock lock("TERVEX_UPDATE", others);
    EXPECT_EQ(lock.state(), State::Failed);
    // The refusal names the folder and gives the message for EPERM.
    EXPECT_EQ(lock.reason(), others + " belongs to another user: " + std::strerror(EPERM));
}

}  // namespace
