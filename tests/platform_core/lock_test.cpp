// One instance per data folder: a second lock is refused while the first is
// held, whether it comes from this process or another one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/files.h"
#include "platform/core/lock.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;

namespace {

// Removes whatever an earlier run left at the path and creates nothing, so each test starts with
// no folder there and lock_folder has to make it.
fs::path fresh_folder(const char* name) {
    fs::path p = drav::test::scratch_dir() / "locks" / name;
    fs::remove_all(p);
    return p;
}

// Whether another process could lock the folder's lock file and the one
// outside it now. The child only makes system calls, which is what is safe
// after fork.
bool other_process_can_lock(const fs::path& folder) {
    // The last entry the iterator yields is taken as the lock file, so the folder must hold
    // nothing else by the time this is called.
    fs::path file;
    for (const auto& e : fs::directory_iterator(folder)) file = e.path();
    // Both paths are turned into strings before fork, so the child never has to allocate.
    const std::string path = file.string();
    const std::string outside = plat::outside_lock_file(folder).string();
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        int fo = ::open(outside.c_str(), O_RDWR | O_CREAT, 0600);
        // The child exits with 0 only if both files open and both non-blocking exclusive locks
        // succeed; its locks end with it.
        _exit(fd >= 0 && fo >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::flock(fo, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that did not exit normally counts as unable to lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Each case releases the first lock in a different way, and then both this process and another one
// must be able to lock again.
TEST(FolderLock, SecondLockIsRefusedUntilTheFirstIsReleased) {
    struct Case {
        const char* how;
        std::function<void(plat::FolderLock&)> release;
    };
    const Case cases[] = {
        {"unlock", [](plat::FolderLock& l) { l.unlock(); }},
        {"destruction", [](plat::FolderLock& l) { plat::FolderLock gone = std::move(l); }},
        {"assignment", [](plat::FolderLock& l) { l = plat::FolderLock{}; }},
    };
    const fs::path folder = fresh_folder("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // All three locks go out of scope at the end of each pass, so the next case starts with
        // the folder free.
        plat::FolderLock first = plat::lock_folder(folder);
        ASSERT_TRUE(first.held());
        EXPECT_EQ(first.error(), plat::noErr);

        // A second lock from the same process is refused too, with fBsyErr as the busy cause.
        plat::FolderLock second = plat::lock_folder(folder);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.error(), plat::fBsyErr);
        EXPECT_FALSE(other_process_can_lock(folder));

        c.release(first);
        EXPECT_TRUE(other_process_can_lock(folder));
        plat::FolderLock third = plat::lock_folder(folder);
        EXPECT_TRUE(third.held());
    }
}

TEST(FolderLock, MovedLockKeepsHolding) {
    const fs::path folder = fresh_folder("moved");
    plat::FolderLock first = plat::lock_folder(folder);
    // The moved-from lock must not release the folder when it is destroyed, and the temporary lock
    // below must be refused.
    plat::FolderLock moved = std::move(first);
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(plat::lock_folder(folder).held());
}

TEST(FolderLock, MissingFolderIsCreatedAndOthersAreIndependent) {
    // fresh_folder removed the parent as well, so lock_folder has to create missing parents as
    // well as the folder.
    const fs::path a = fresh_folder("a") / "Dravelin";
    const fs::path b = fresh_folder("b") / "Dravelin";
    plat::FolderLock la = plat::lock_folder(a);
    // The two locks do not block each other, so locks on different folders are independent.
    plat::FolderLock lb = plat::lock_folder(b);
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_TRUE(la.held());
    EXPECT_TRUE(lb.held());
}

TEST(FolderLock, FolderThatCannotBeMadeIsAnError) {
    const fs::path parent = fresh_folder("file");
    fs::create_directories(parent.parent_path());
    // A regular file stands where the parent folder should be, so the data folder cannot be made;
    // the error must be neither success nor busy.
    std::ofstream(parent) << "a file where the folder should go";
    plat::FolderLock l = plat::lock_folder(parent / "Dravelin");
    EXPECT_FALSE(l.held());
    EXPECT_NE(l.error(), plat::noErr);
    EXPECT_NE(l.error(), plat::fBsyErr);
}

TEST(FolderLock, DeletingTheHoldersFolderDoesNotFreeIt) {
    const fs::path folder = fresh_folder("deleted") / "Dravelin";
    plat::FolderLock first = plat::lock_folder(folder);
    ASSERT_TRUE(first.held());
    // This deletes the inside lock file while the first lock is still held, yet a new lock must
    // still be refused here and from another process.
    fs::remove_all(folder);
    plat::FolderLock second = plat::lock_folder(folder);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), plat::fBsyErr);
    EXPECT_FALSE(other_process_can_lock(folder));
    first.unlock();
    EXPECT_TRUE(plat::lock_folder(folder).held());
}

// Without the session's runtime folder the outside lock lies in a folder
// only the user may write (the one holding the data folder), never in the
// shared temporary folder where another user could take its name first.
TEST(FolderLock, WithoutARuntimeFolderTheOutsideLockStaysWithTheUser) {
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied, because unsetenv and setenv may overwrite the string getenv returned.
    const std::string kept = was ? was : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    const fs::path folder = fresh_folder("private");
    // The outside path is worked out while the variable is unset, the same as when the lock is
    // taken.
    const fs::path outside = plat::outside_lock_file(folder);
    {
        // The inner scope releases the lock before the variable is restored.
        plat::FolderLock lock = plat::lock_folder(folder);
        EXPECT_TRUE(lock.held());
    }
    if (was) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    // weakly_canonical resolves the scratch path the same way the lock code must, so the parents
    // compare equal even if the scratch folder is reached through a link.
    EXPECT_EQ(outside.parent_path(), fs::weakly_canonical(folder).parent_path());
    EXPECT_NE(outside.parent_path(), fs::temp_directory_path());
}

// Every cause but a running holder is told apart and names what is in the
// way; whatever stood there stays as it was.
TEST(FolderLock, EachOtherCauseIsToldApartAndNamesItsPath) {
    // Each case builds an obstacle under a fresh home and gives the fault and path the lock must
    // report.
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& home)> make;  // the data folder
        plat::LockFault fault;
        std::function<fs::path(const fs::path& home)> where;
    };
    const Case cases[] = {
        {"Dravelin a file",
         [](const fs::path& h) {
             std::ofstream(h / "Dravelin") << "notes";
             return h / "Dravelin";
         },
         plat::LockFault::not_a_folder, [](const fs::path& h) { return h / "Dravelin"; }},
        {"a folder at the lock's name",
         [](const fs::path& h) {
             fs::create_directories(h / "Dravelin" / ".dravelin.lock" / "kept");
             return h / "Dravelin";
         },
         plat::LockFault::in_the_way, [](const fs::path& h) { return h / "Dravelin" / ".dravelin.lock"; }},
        {"a link at the lock's name",
         [](const fs::path& h) {
             fs::create_directories(h / "Dravelin");
             std::ofstream(h / "elsewhere.txt") << "someone's file";
             // The link points at a file outside the data folder, so following it would touch
             // someone else's file; the lock must report the link as in the way.
             fs::create_symlink(h / "elsewhere.txt", h / "Dravelin" / ".dravelin.lock");
             return h / "Dravelin";
         },
         plat::LockFault::in_the_way, [](const fs::path& h) { return h / "Dravelin" / ".dravelin.lock"; }},
        {"a read-only data folder",
         [](const fs::path& h) {
             fs::create_directories(h / "Dravelin");
             plat::refuse_changes(h / "Dravelin");
             return h / "Dravelin";
         },
         plat::LockFault::may_not_write, [](const fs::path& h) { return h / "Dravelin"; }},
        {"a read-only home",
         [](const fs::path& h) {
             plat::refuse_changes(h);
             // Here the data folder is missing and cannot be made, so the path named is the home,
             // where the write is refused.
             return h / ".local" / "share" / "Dravelin";
         },
         plat::LockFault::may_not_write, [](const fs::path& h) { return h; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = fresh_folder("causes");
        fs::create_directories(home);
        const fs::path folder = c.make(home);
        std::vector<fs::path> before;
        // Every path under home is recorded, so the check below catches anything the lock created
        // or removed, at any depth.
        for (const auto& e : fs::recursive_directory_iterator(home)) before.push_back(e.path());
        plat::FolderLock l = plat::lock_folder(folder);
        // Write access is restored before any check, so the next case's fresh_folder can remove
        // the tree.
        plat::allow_changes();
        EXPECT_FALSE(l.held());
        EXPECT_EQ(l.fault(), c.fault);
        EXPECT_NE(l.error(), plat::fBsyErr);
        EXPECT_EQ(l.where(), c.where(home));
        std::vector<fs::path> after;
        for (const auto& e : fs::recursive_directory_iterator(home)) after.push_back(e.path());
        EXPECT_EQ(after, before);  // nothing made, nothing removed
    }
}

// The lock file a killed Dravelin left behind is taken over at once.
TEST(FolderLock, ALockFileLeftByADeadProcessIsTakenOver) {
    const fs::path folder = fresh_folder("stale") / "Dravelin";
    fs::create_directories(folder);
    const std::string inside = (folder / ".dravelin.lock").string(), outside = plat::outside_lock_file(folder).string();
    // Only system calls after fork: the child locks both files as Dravelin does and dies holding them.
    pid_t pid = fork();
    if (pid == 0) {
        const int fi = ::open(inside.c_str(), O_RDWR | O_CREAT, 0600),
                  fo = ::open(outside.c_str(), O_RDWR | O_CREAT, 0600);
        _exit(fi >= 0 && fo >= 0 && ::flock(fi, LOCK_EX | LOCK_NB) == 0 && ::flock(fo, LOCK_EX | LOCK_NB) == 0 ? 9 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    // The lock file outlives the child, and the kernel dropped its flock at exit; lock_folder must
    // take the file over.
    ASSERT_TRUE(fs::is_regular_file(folder / ".dravelin.lock"));
    plat::FolderLock l = plat::lock_folder(folder);
    EXPECT_TRUE(l.held());
    EXPECT_EQ(l.fault(), plat::LockFault::none);
}
