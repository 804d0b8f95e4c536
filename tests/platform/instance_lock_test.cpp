#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/text.h"
#include "support/bound_by_file_modes.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace fs = std::filesystem;

namespace {

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) m_Previous = old;
    m_bHadPrevious = old != nullptr;
    setenv("XDG_RUNTIME_DIR", m_Folder.path().c_str(), 1);
  }
  void TearDown() override {
    if (m_bHadPrevious) setenv("XDG_RUNTIME_DIR", m_Previous.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

  TempFolder m_Folder;
  std::string m_Previous;
  bool m_bHadPrevious = false;
};

TEST_F(InstanceLockTest, ASecondInstanceIsRefusedUntilTheFirstEnds) {
  EXPECT_EQ(platform::InstanceLockPath(), m_Folder.path().string() + Utf8(u8"/ゲーム.lock"));
  platform::InstanceLock first;
  ASSERT_EQ(first.Acquire(), platform::LockState::Held);
  platform::InstanceLock second;
  EXPECT_EQ(second.Acquire(), platform::LockState::HeldByAnother);
  first.Release();
  EXPECT_EQ(second.Acquire(), platform::LockState::Held);
}

TEST_F(InstanceLockTest, TheLockEndsWithAProcessThatDidNotRelease) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::InstanceLock lock;
    _exit(lock.Acquire() == platform::LockState::Held ? 0 : 1);  // ends without Release, as a crash would
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire(), platform::LockState::Held);
}

// A folder that cannot hold the lock file is no other player: the lock is
// unavailable and the problem named.
TEST_F(InstanceLockTest, AFolderThatCannotHoldTheFileIsNamed) {
  std::string problem;
  setenv("XDG_RUNTIME_DIR", (m_Folder / "missing").c_str(), 1);
  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire(&problem), platform::LockState::Unavailable);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(problem, "フォルダ " + (m_Folder / "missing/").string() + " がありません");

  setenv("XDG_RUNTIME_DIR", m_Folder.path().c_str(), 1);
  fs::permissions(m_Folder.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const int status = RunBoundByFileModes([&] {
    EXPECT_EQ(lock.Acquire(&problem), platform::LockState::Unavailable);
    EXPECT_EQ(problem, "フォルダ " + m_Folder.path().string() + "/ に書き込めません");
    return 0;
  });
  fs::permissions(m_Folder.path(), fs::perms::owner_write, fs::perm_options::add);
  if (status == kNotBound) GTEST_SKIP() << kNotBoundMessage;
  EXPECT_EQ(status, 0);
}

// Without a runtime folder the lock goes into a folder of the user's own in
// the shared temporary folder.
class SharedLockTest : public InstanceLockTest {
 protected:
  void SetUp() override {
    InstanceLockTest::SetUp();
    const char* oldTmp = std::getenv("TMPDIR");
    m_PreviousTmp = oldTmp ? std::optional<std::string>(oldTmp) : std::nullopt;
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", m_Folder.path().c_str(), 1);
  }
  void TearDown() override {
    if (m_PreviousTmp) setenv("TMPDIR", m_PreviousTmp->c_str(), 1);
    else unsetenv("TMPDIR");
    InstanceLockTest::TearDown();
  }
  fs::path Own() const { return fs::path(platform::InstanceLockPath()).parent_path(); }

  std::optional<std::string> m_PreviousTmp;
};

TEST_F(SharedLockTest, TheFolderIsMadeForTheUserAlone) {
  EXPECT_EQ(Own(), m_Folder / (Utf8(u8"ゲーム-") + std::to_string(::geteuid())));
  platform::InstanceLock first, second;
  ASSERT_EQ(first.Acquire(), platform::LockState::Held);
  EXPECT_EQ(second.Acquire(), platform::LockState::HeldByAnother);
  struct stat st;
  ASSERT_EQ(::lstat(Own().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Another user may have made the folder first, made it a link, let others
// write it, or put something else in its place: it could hold a lock file of
// theirs. Each check alone keeps the folder from use; the lock goes to the
// next place, a folder of the user's alone, where every player of the user
// finds it. A folder others may only read and enter is used.
TEST_F(SharedLockTest, AFolderOthersCouldWriteMovesTheLockToOneOfTheUsersOwn) {
  const fs::path first = m_Folder / (Utf8(u8"ゲーム-") + std::to_string(::geteuid()));
  const fs::path next = first.string() + ".1";
  const fs::path elsewhere = m_Folder / "elsewhere";
  fs::create_directories(elsewhere);
  const auto folderWithModes = [&](unsigned modes) {
    return [&, modes] {
      fs::create_directory(first);
      fs::permissions(first, fs::perms(modes));
    };
  };
  const struct {
    const char* name;
    std::function<void()> make;
    bool used;  // the first place holds the lock
  } cases[] = {
      {"others may read and enter it", folderWithModes(0755), true},
      {"its group may write it", folderWithModes(0720), false},
      {"others may write it", folderWithModes(0702), false},
      {"a link", [&] { fs::create_directory_symlink(elsewhere, first); }, false},
      {"another user's link",
       [&] {
         fs::create_directory_symlink(elsewhere, first);
         ASSERT_EQ(::lchown(first.c_str(), 4242, 4242), 0);
       },
       false},
      {"another user's file",
       [&] {
         WriteTextFile(first, "");
         ASSERT_EQ(::chown(first.c_str(), 4242, 4242), 0);
       },
       false},
      {"a file", [&] { WriteTextFile(first, ""); }, false},
      {"another user's",
       [&] {
         fs::create_directory(first);
         fs::permissions(first, fs::perms(0700));
         ASSERT_EQ(::chown(first.c_str(), 4242, ::getegid()), 0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(first);
    fs::remove_all(next);
    if (std::string(c.name).starts_with("another user's") && ::geteuid() != 0) continue;  // only root gives away
    c.make();
    std::string problem;
    platform::InstanceLock lock, second;
    ASSERT_EQ(lock.Acquire(&problem), platform::LockState::Held) << platform::Cp932ToUtf8(problem);
    EXPECT_EQ(second.Acquire(), platform::LockState::HeldByAnother);
    EXPECT_EQ(Own(), c.used ? first : next);
    struct stat st;
    ASSERT_EQ(::lstat(Own().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    if (!c.used) {
      EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

// When another user took every place of the lock, the lock cannot be the
// user's own: it is refused as taken, with why, never taken in another
// user's folder. Each place up to the last is used while it is free.
TEST_F(SharedLockTest, EveryPlaceTakenByAnotherUserRefusesTheLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a folder to another user";
  int held = 0;
  std::string problem;
  for (;;) {
    platform::InstanceLock lock;
    const platform::LockState state = lock.Acquire(&problem);
    if (state != platform::LockState::Held) {
      EXPECT_EQ(state, platform::LockState::Taken);
      break;
    }
    ++held;
    const fs::path place = Own();
    lock.Release();
    ASSERT_EQ(::chown(place.c_str(), 4242, 4242), 0);
    ASSERT_LT(held, 100) << "the places never end";
  }
  EXPECT_EQ(held, 8);
  EXPECT_NE(platform::Cp932ToUtf8(problem).find(Utf8(u8" は他のユーザーのものです")), std::string::npos)
      << platform::Cp932ToUtf8(problem);
}

// Something other than a file where the lock file goes is not used.
TEST_F(SharedLockTest, AFolderWhereTheLockFileGoesIsNamed) {
  fs::create_directory(Own());
  fs::permissions(Own(), fs::perms(0700));
  fs::create_directory(platform::InstanceLockPath());
  std::string problem;
  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire(&problem), platform::LockState::Unavailable);
  EXPECT_EQ(platform::Cp932ToUtf8(problem), platform::InstanceLockPath() + ": " + std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory(platform::InstanceLockPath()));
}

// A link planted where the lock file goes is not followed: the file it
// names stays as it was.
TEST_F(SharedLockTest, ALinkPlantedWhereTheLockGoesIsNotFollowed) {
  fs::create_directory(Own());
  fs::permissions(Own(), fs::perms(0700));
  const fs::path victim = m_Folder / "victim.txt";
  WriteTextFile(victim, "precious");
  fs::permissions(victim, fs::perms(0644));
  fs::create_symlink(victim, platform::InstanceLockPath());
  std::string problem;
  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire(&problem), platform::LockState::Unavailable);
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(ReadTextFile(victim), "precious");
  EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0644));
}

// A lock file that is not the user's own (the superuser's, or one made
// before the folder was theirs alone) is no player of theirs, even while
// someone holds a lock on it: it is replaced and the lock taken.
TEST_F(InstanceLockTest, ALockFileOfAnotherUserIsNoRunningPlayer) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  const std::string path = platform::InstanceLockPath();
  WriteTextFile(path, "");
  ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
  const int planted = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(planted, 0);
  ASSERT_EQ(::flock(planted, LOCK_EX | LOCK_NB), 0);
  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire(), platform::LockState::Held);
  ::close(planted);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

}  // namespace
