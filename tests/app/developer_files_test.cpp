// The developer's files (frame log, transcript, pictures, digests, audio
// capture, state dump) named at a place inside the game's folder: written
// through none of the game's links, into no file of two names and no pipe,
// however the place is named. A place outside is opened by the system.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/frame_log.h"
#include "app/state_dump.h"
#include "platform/audio/wave_file.h"
#include "platform/files.h"
#include "platform/transcript.h"
#include "platform/video/png_file.h"
#include "support/open_watch.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Every entry below a folder, links and pipes as what they are, files by
// their text.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    std::string what = fs::is_symlink(status)     ? "link to " + fs::read_symlink(entry.path()).string()
                       : fs::is_fifo(status)      ? "pipe"
                       : fs::is_directory(status) ? "folder"
                                                  : ReadTextFile(entry.path());
    entries[fs::relative(entry.path(), folder).string()] = what;
  }
  return entries;
}

struct Writer {
  const char* name;
  const char* file;     // the place the variable names, below the folder it is named in
  const char* written;  // the file written below that place ("" the place itself)
  std::function<void(const std::string& place)> write;
};

class DeveloperFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Game() / "deep");
    fs::create_directories(Outside());
    ASSERT_TRUE(platform::ConfineWritesTo(Game()));
    for (const char* name : {"PLAYER_FRAME_PICTURES", "PLAYER_FRAME_PICTURE_AT", "PLAYER_FRAME_LOG"})
      m_Env.Unset(name);
  }
  void TearDown() override {
    platform::SetTranscriptFile("");
    platform::EndWriteConfinementForTests();
  }
  fs::path Game() const { return m_Folder / "game"; }
  fs::path Outside() const { return m_Folder / "outside"; }

  std::vector<Writer> Writers() {
    const std::vector<std::uint32_t> pixels(4, 0xFF0000);
    return {
        {"frame log", "frames.log", "", [this](const std::string& place) {
           m_Env.Set("PLAYER_FRAME_LOG", place);
           StartFrameLog();
         }},
        {"transcript", "transcript.txt", "", [](const std::string& place) {
           platform::SetTranscriptFile(place);
           platform::TranscriptLine("a box");
         }},
        {"pictures", "pictures", "0.png", [this, pixels](const std::string& place) {
           m_Env.Set("PLAYER_FRAME_LOG", (m_Folder / "frames.log").string());
           m_Env.Set("PLAYER_FRAME_PICTURES", place);
           if (StartFrameLog()) platform::WritePng(place + "/0.png", 2, 2, pixels);
           m_Env.Unset("PLAYER_FRAME_PICTURES");
         }},
        // As the digests' writer opens its file once, at the first frame.
        {"digests", "digests.txt", "", [](const std::string& place) {
           const int fd = platform::OpenChosenFile(place, platform::ChosenFileMode::Emptied);
           if (fd >= 0 && platform::WriteToOpenedFile(fd, {reinterpret_cast<const std::uint8_t*>("{}\n"), 3}))
             ::close(fd);
         }},
        {"audio capture", "capture.wav", "", [](const std::string& place) {
           platform::WaveWriter capture(place, 22050, 2);
           const std::int16_t samples[4] = {1, 2, 3, 4};
           capture.Write(samples, 4);
         }},
        {"state dump", "state.json", "", [](const std::string& place) { WriteStateDump(place); }},
    };
  }

  TempFolder m_Folder;
  ScopedEnvironment m_Env;
};

// Each file named inside the game's folder five ways (relative to it as
// the current folder, through the person's own link to a folder inside
// it, by its real path, through the person's own link, absolute or
// relative, to the very folder the file is named in, which may be a link
// the game ships), against each way a game could lead it out: the file
// outside, its folder and a pipe's reader never change.
TEST_F(DeveloperFilesTest, NamedInsideTheGamesFolderNoneLeadsOut) {
  fs::create_directory_symlink(Game() / "deep", m_Folder / "mine");
  const ScopedCurrentFolder enter(Game());
  struct Attack {
    const char* name;
    // Sets the game up against the file at `inside` (what the writer
    // writes, below deep/), with `outside` as its victim; the folder named
    // below deep/ in `way`.
    std::function<void(const fs::path& inside, const fs::path& outside, const Writer&, std::string& way)> plant;
  };
  const Attack attacks[] = {
      {"a link at the name",
       [](const fs::path& inside, const fs::path& outside, const Writer& writer, std::string&) {
         // The pictures' folder itself is the link.
         const fs::path link = *writer.written ? inside.parent_path() : inside;
         const fs::path victim = *writer.written ? outside.parent_path() : outside;
         fs::create_directories(link.parent_path());
         fs::create_symlink(victim, link);
       }},
      {"a link on the way",
       [this](const fs::path&, const fs::path&, const Writer&, std::string& way) {
         fs::create_directory_symlink(Outside(), Game() / "deep" / "sub");
         way = "sub/";
       }},
      {"a hard link",
       [](const fs::path& inside, const fs::path& outside, const Writer&, std::string&) {
         fs::create_directories(inside.parent_path());
         fs::create_hard_link(outside, inside);
       }},
      {"a pipe",
       [](const fs::path& inside, const fs::path&, const Writer&, std::string&) {
         fs::create_directories(inside.parent_path());
         ASSERT_EQ(::mkfifo(inside.c_str(), 0644), 0);
       }},
  };
  for (const Writer& writer : Writers())
  for (const Attack& attack : attacks)
  for (const std::string named : {"relative", "through the person's link", "by its real path",
                                  "through the person's link to its folder", "through the person's relative link"}) {
    SCOPED_TRACE(std::string(writer.name) + ", " + attack.name + ", named " + named);
    fs::remove_all(Game() / "deep");
    fs::create_directories(Game() / "deep");
    fs::remove_all(Outside());
    const fs::path below = *writer.written ? fs::path(writer.file) / writer.written : fs::path(writer.file);
    fs::create_directories((Outside() / below).parent_path());
    WriteTextFile(Outside() / below, "precious");
    std::string way;
    attack.plant(Game() / "deep" / below, Outside() / below, writer, way);
    // A reader on the pipe, so that an open for writing would not fail by itself.
    const fs::path pipe = Game() / "deep" / below;
    const int reader = fs::is_fifo(fs::symlink_status(pipe)) ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const std::map<std::string, std::string> before = Snapshot(Outside());
    const std::string place = way + writer.file;
    // The person's link to the folder the file is named in.
    const fs::path theirs = m_Folder / "theirs";
    fs::remove(theirs);
    if (named == "through the person's link to its folder") fs::create_symlink(Game() / "deep" / way, theirs);
    if (named == "through the person's relative link") fs::create_symlink("game/deep/" + way, theirs);
    const std::string path = named == "relative"                   ? "deep/" + place
                             : named == "by its real path"         ? (Game() / "deep" / place).string()
                             : named == "through the person's link" ? (m_Folder / "mine" / place).string()
                                                                    : (theirs / writer.file).string();
    writer.write(path);
    EXPECT_EQ(Snapshot(Outside()), before);
    // Inside, what the game planted is still there after the refusal: the
    // link, the pipe, and the second name (or, written whole, a fresh file
    // of one name in its place; never nothing).
    const fs::path planted = *writer.written && attack.name == std::string("a link at the name")
                                 ? pipe.parent_path()
                                 : pipe;
    struct stat in, out;
    if (attack.name == std::string("a link on the way")) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Game() / "deep" / "sub")));
    } else if (attack.name == std::string("a link at the name")) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
    } else if (attack.name == std::string("a pipe")) {
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(planted)));
    } else {
      ASSERT_EQ(::lstat(planted.c_str(), &in), 0) << "the second name is gone";
      ASSERT_EQ(::stat((Outside() / below).c_str(), &out), 0);
      EXPECT_TRUE((in.st_dev == out.st_dev && in.st_ino == out.st_ino) || (S_ISREG(in.st_mode) && in.st_nlink == 1));
    }
    if (reader >= 0) {
      char byte;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "written into the pipe";
      ::close(reader);
    }
  }
}

// The same files named freely inside the game's folder are written, and
// so are they outside it, where the person named them.
TEST_F(DeveloperFilesTest, NamedAtAFreePlaceTheyAreWritten) {
  fs::create_directory_symlink(Game() / "deep", m_Folder / "mine");
  for (const Writer& writer : Writers())
  for (const fs::path& folder : {Game() / "deep", m_Folder / "mine", Outside()}) {
    SCOPED_TRACE(std::string(writer.name) + " in " + folder.string());
    const fs::path written = *writer.written ? folder / writer.file / writer.written : folder / writer.file;
    fs::remove_all(written);
    writer.write((folder / writer.file).string());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
  }
}

// A pipe with a reader or a device node at a developer file's name, inside
// the game's folder or outside it, is refused without being opened for
// writing: the open that the kernel tells of never comes.
TEST_F(DeveloperFilesTest, APipeOrADeviceAtTheNameIsNotOpened) {
  for (const Writer& writer : Writers())
  for (const fs::path& folder : {Game() / "deep", Outside()})
  for (const bool device : {false, true}) {
    if (device && ::geteuid() != 0) continue;  // only root makes device nodes
    SCOPED_TRACE(std::string(writer.name) + (device ? ", a device" : ", a pipe") + " in " + folder.string());
    const fs::path node = *writer.written ? folder / writer.file / writer.written : folder / writer.file;
    fs::remove_all(folder / writer.file);
    fs::create_directories(node.parent_path());
    // A reader on the pipe, so that an open for writing would not fail by itself.
    ASSERT_EQ(device ? ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) : ::mkfifo(node.c_str(), 0666), 0);
    const int reader = device ? -1 : ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
    const OpenWatch watch(node);
    ASSERT_TRUE(watch.Watching());
    writer.write((folder / writer.file).string());
    EXPECT_FALSE(watch.Seen()) << "opened";
    EXPECT_EQ(fs::symlink_status(node).type(), device ? fs::file_type::character : fs::file_type::fifo);
    if (reader >= 0) ::close(reader);
    fs::remove_all(folder / writer.file);
  }
}

// A link in a shared folder that is sticky and every user's (/tmp), made
// by another user, at the name or on the way: not followed, whatever the
// system's own setting (fs.protected_symlinks); the person's own link
// there, the folder owner's and a link in a folder that is not sticky or
// not every user's are the person's way, followed. Another user's link is
// made by changing its owner, which needs root.
TEST_F(DeveloperFilesTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link another owner";
  constexpr uid_t kAnother = 4242;
  const struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool onTheWay;  // the link names the file's folder; else the file
    bool followed;
  } cases[] = {
      {"another user's link at the name", 01777, 0, kAnother, false, false},
      {"another user's link on the way", 01777, 0, kAnother, true, false},
      {"the person's own link", 01777, kAnother, 0, false, true},
      {"the folder owner's link", 01777, kAnother, kAnother, false, true},
      {"another user's link in a folder not sticky", 0777, 0, kAnother, false, true},
      {"another user's link in a folder not every user's", 01775, 0, kAnother, true, true},
  };
  const fs::path shared = m_Folder / "shared";
  for (const Writer& writer : Writers())
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
    fs::remove_all(shared);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    fs::remove_all(Outside());
    const fs::path below = *writer.written ? fs::path(writer.file) / writer.written : fs::path(writer.file);
    fs::create_directories((Outside() / "way" / below).parent_path());
    WriteTextFile(Outside() / "way" / below, "precious");
    const fs::path link = shared / (c.onTheWay ? "way" : writer.file);
    fs::create_symlink(c.onTheWay ? Outside() / "way" : Outside() / "way" / writer.file, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const std::map<std::string, std::string> before = Snapshot(Outside());
    writer.write((c.onTheWay ? link / writer.file : link).string());
    if (c.followed) {
      EXPECT_NE(ReadTextFile(Outside() / "way" / below), "precious");
    } else {
      EXPECT_EQ(Snapshot(Outside()), before);
    }
  }
}

// Another user's regular file in a shared folder that is sticky and every
// user's (/tmp), made first under a developer file's name: not written, nor
// replaced keeping that user's mode, whatever the system's own setting
// (fs.protected_regular); the person's own file, the folder owner's and a
// file in a folder not sticky or not every user's are written. Another
// user's file is made by changing its owner, which needs root.
TEST_F(DeveloperFilesTest, AnotherUsersFileInASharedFolderIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a file another owner";
  constexpr uid_t kAnother = 65534;
  const struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    bool written;
  } cases[] = {
      {"another user's file", 01777, 0, kAnother, false},
      {"the person's own file", 01777, kAnother, 0, true},
      {"the folder owner's file", 01777, kAnother, kAnother, true},
      {"another user's file in a folder not sticky", 0777, 0, kAnother, true},
      {"another user's file in a folder not every user's", 01775, 0, kAnother, true},
  };
  const fs::path shared = m_Folder / "shared";
  for (const Writer& writer : Writers())
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
    fs::remove_all(shared);
    // The folder that holds the file written is the shared one.
    const fs::path folder = *writer.written ? shared / writer.file : shared;
    const fs::path file = *writer.written ? folder / writer.written : folder / writer.file;
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    WriteTextFile(file, "theirs");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
    writer.write((shared / writer.file).string());
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    if (c.written) {
      EXPECT_NE(ReadTextFile(file), "theirs");
    } else {
      EXPECT_EQ(ReadTextFile(file), "theirs");
      EXPECT_EQ(st.st_uid, kAnother);
      EXPECT_EQ(st.st_mode & 07777, 0666u);
    }
  }
}

}  // namespace
