// One player's input: the two pollers over the key table and joysticks,
// the histories, key-change logs, auto-repeat and the press-once filter,
// the key map file, and scripted input.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "base/close_request.h"
#include "base/input_script.h"
#include "base/input_state.h"
#include "base/key_config.h"
#include "base/report.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/main_thread.h"
#include "platform/window_messages.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseAllKeys();
    RemoveAllJoysticks();
    m_Saved = g_KeyConfig;
    SetDefaultKeyConfig(&g_KeyConfig);
    m_Input.SetRepeat(18, 6);
    m_Input.SetJoyButtonMasks();
  }
  void TearDown() override {
    ReleaseAllKeys();
    RemoveAllJoysticks();
    RemoveInputScript();
    g_KeyConfig = m_Saved;
  }
  KEYCONFIG m_Saved;
  cInputState m_Input;
};

TEST_F(InputTest, FixedLayoutReadsArrowsAndLettersAndBothOppositeKeys) {
  PressVirtualKey(VK_LEFT);
  PressVirtualKey(VK_RIGHT);
  PressVirtualKey('X');
  PressVirtualKey('F');
  EXPECT_EQ(m_Input.Poll(0, 3, 60), 1);
  EXPECT_EQ(m_Input.wDir, 3);
  EXPECT_EQ(m_Input.nDirection, 5);
  EXPECT_EQ(m_Input.wButton, 2 | 128);
}

TEST_F(InputTest, AJoystickDirectionReplacesTheArrowKeys) {
  SetJoystickState(0, 0, 32768, 0);
  PressVirtualKey(VK_RIGHT);
  PressVirtualKey('Z');
  m_Input.Poll(0, 3, 60);
  EXPECT_EQ(m_Input.wDir, 1);
  EXPECT_EQ(m_Input.nDirection, 4);
  EXPECT_EQ(m_Input.wButton, 1);  // no joystick button: the keyboard's
}

// The fixed layout reads the joystick's first eight buttons as the eight
// buttons, and each axis as a direction from a quarter-odd of its travel
// (10000 and below, 55535 and above).
TEST_F(InputTest, FixedLayoutReadsEveryJoystickButtonAndBothEndsOfEachAxis) {
  for (int k = 0; k < 8; ++k) {
    SetJoystickState(0, 32768, 32768, 1u << k);
    m_Input.Poll(0, 3, 60);
    EXPECT_EQ(m_Input.wButton, 1 << k) << "button " << k;
    EXPECT_EQ(m_Input.wDir, 0) << "button " << k;
  }
  SetJoystickState(0, 32768, 32768, 0xFFu);
  m_Input.Poll(0, 3, 60);
  EXPECT_EQ(m_Input.wButton, 0xFF);
  SetJoystickState(0, 32768, 32768, 0x300u);  // buttons 9 and 10 are no buttons of the game
  m_Input.Poll(0, 3, 60);
  EXPECT_EQ(m_Input.wButton, 0);

  struct Axis {
    std::uint32_t x, y;
    int dir, direction;
  };
  for (const Axis a : {Axis{0, 32768, 1, 4}, Axis{10000, 32768, 1, 4}, Axis{10001, 32768, 0, 5},
                       Axis{55534, 32768, 0, 5}, Axis{55535, 32768, 2, 6}, Axis{65535, 32768, 2, 6},
                       Axis{32768, 0, 4, 2}, Axis{32768, 10000, 4, 2}, Axis{32768, 10001, 0, 5},
                       Axis{32768, 55534, 0, 5}, Axis{32768, 55535, 8, 8}, Axis{32768, 65535, 8, 8},
                       Axis{0, 0, 1 | 4, 1}, Axis{65535, 0, 2 | 4, 3}, Axis{0, 65535, 1 | 8, 7},
                       Axis{65535, 65535, 2 | 8, 9}}) {
    SetJoystickState(0, a.x, a.y, 0);
    m_Input.Poll(0, 3, 60);
    EXPECT_EQ(m_Input.wDir, a.dir) << a.x << ", " << a.y;
    EXPECT_EQ(m_Input.nDirection, a.direction) << a.x << ", " << a.y;
  }
}

TEST_F(InputTest, WithNoJoystickItIsReadOnTheFirstFrameThenOnceEvery121Frames) {
  const int before = JoystickReadCount();
  std::vector<int> readFrames;
  for (int frame = 1; frame <= 250; ++frame) {
    const int reads = JoystickReadCount();
    m_Input.Poll(0, 3, 60);
    if (JoystickReadCount() != reads) readFrames.push_back(frame);
  }
  EXPECT_EQ(readFrames, (std::vector<int>{1, 122, 243}));
  EXPECT_EQ(JoystickReadCount() - before, 3);
}

TEST_F(InputTest, TheKeyMapLetsLeftWinOverRightAndReadsJoystickAxesAndButtons) {
  g_KeyConfig.bUseKeyConfig = 1;
  g_KeyConfig.aBind[2] = {0, 1024};  // up: joystick 0 toward Y minimum
  g_KeyConfig.aBind[4] = {0, 0x4};   // button 1: joystick 0 button 2
  PressVirtualKey(VK_LEFT);
  PressVirtualKey(VK_RIGHT);
  SetJoystickState(0, 32768, 0, 0x4);
  EXPECT_EQ(m_Input.Poll(0, 3, 60), 0);  // the fixed layout is off
  EXPECT_EQ(m_Input.PollKeyConfig(60), 1);
  EXPECT_EQ(m_Input.wDir, 1 | 4);
  EXPECT_EQ(m_Input.nDirection, 1);
  EXPECT_EQ(m_Input.wButton, 1);
}

// Every entry of the key map bound to a joystick: the four directions to
// the ends of its axes, the eight buttons to its buttons; a second joystick
// is read as its own.
TEST_F(InputTest, TheKeyMapReadsEachEntryFromTheJoystickItNames) {
  g_KeyConfig.bUseKeyConfig = 1;
  g_KeyConfig.nJoyCount = 2;
  const std::uint16_t axisCodes[4] = {256, 512, 1024, 2048};
  for (int entry = 0; entry < 4; ++entry) g_KeyConfig.aBind[entry] = {1, axisCodes[entry]};
  for (int entry = 4; entry < KEYBIND_COUNT; ++entry)
    g_KeyConfig.aBind[entry] = {1, static_cast<std::uint16_t>(1u << (11 - entry))};  // button 8 first
  SetJoystickState(0, 0, 0, 0xFFFFu);  // the other joystick: everything held
  struct Axis {
    std::uint32_t x, y;
    int dir;
  };
  for (const Axis a : {Axis{0, 32768, 1}, Axis{65535, 32768, 2}, Axis{32768, 0, 4}, Axis{32768, 65535, 8},
                       Axis{10001, 55534, 0}}) {
    SetJoystickState(1, a.x, a.y, 0);
    m_Input.PollKeyConfig(60);
    EXPECT_EQ(m_Input.wDir, a.dir) << a.x << ", " << a.y;
    EXPECT_EQ(m_Input.wButton, 0);
  }
  for (int entry = 4; entry < KEYBIND_COUNT; ++entry) {
    SetJoystickState(1, 32768, 32768, 1u << (11 - entry));
    m_Input.PollKeyConfig(60);
    EXPECT_EQ(m_Input.wButton, 1 << (entry - 4)) << "entry " << entry;
    EXPECT_EQ(m_Input.wDir, 0) << "entry " << entry;
  }
}

TEST_F(InputTest, AutoRepeatPassesAHeldDirectionOnFrames1_19_25_31_37) {
  std::vector<int> passed;
  for (int frame = 1; frame <= 40; ++frame) {
    m_Input.wDir = 2;
    m_Input.ApplyAutoRepeat();
    if (m_Input.wDir & 2) passed.push_back(frame);
  }
  EXPECT_EQ(passed, (std::vector<int>{1, 19, 25, 31, 37}));
}

TEST_F(InputTest, OneShotPassesTheFirstPressOnlyUntilAllAreReleased) {
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> frames = {
      {1, 1}, {1, 0}, {1, 0}, {1 | 2, 0}, {0, 0}, {2, 2}};
  for (const auto& [held, expected] : frames) {
    m_Input.wButton = held;
    m_Input.OneShotButtons(0);
    EXPECT_EQ(m_Input.wButton, expected) << "held " << held;
  }
}

TEST_F(InputTest, HistoryAnswersWhatWasHeldNFramesAgo) {
  m_Input.ClearHistory();
  EXPECT_EQ(m_Input.GetHistory(0, 5), 0);
  for (const std::uint16_t dir : {1, 1, 1, 2, 2, 8}) {
    m_Input.wDir = dir;
    m_Input.PushHistory();
  }
  EXPECT_EQ(m_Input.GetHistory(0, 0), 8);
  EXPECT_EQ(m_Input.GetHistory(0, 1), 2);
  EXPECT_EQ(m_Input.GetHistory(0, 2), 2);
  EXPECT_EQ(m_Input.GetHistory(0, 3), 1);
  EXPECT_EQ(m_Input.GetHistory(0, 5), 1);
  EXPECT_EQ(m_Input.GetHistory(0, 100), 8);  // fewer frames than asked: the newest
}

TEST_F(InputTest, KeyLogsRecordChangesNewestFirstAndStopCountingAtTheLimit) {
  for (const std::uint16_t dir : {0, 1, 1, 5}) {
    m_Input.wDir = dir;
    m_Input.UpdateKeyLogs();
  }
  const auto& left = m_Input.vecDirKeyLog[1];  // left only
  ASSERT_EQ(left.size(), 32u);
  EXPECT_EQ(left[0].bPressed, 0);
  EXPECT_EQ(left[0].nFrames, 1);
  EXPECT_EQ(left[1].bPressed, 1);
  EXPECT_EQ(left[1].nFrames, 2);
  EXPECT_EQ(m_Input.vecDirKeyLog[9][0].nFrames, 3);  // any direction, since frame 2
  EXPECT_EQ(m_Input.vecDirKeyLog[5][0].bPressed, 1);  // up-left

  m_Input.vecButtonKeyLog[0][0] = {1, 2147483647};
  m_Input.wButton = 0;
  m_Input.UpdateKeyLogs();
  EXPECT_EQ(m_Input.vecButtonKeyLog[0][0].nFrames, 2147483647);
}

class KeyConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenReport(ReportPath().c_str()), 1);
    ReleaseAllKeys();
    RemoveAllJoysticks();
    m_Saved = g_KeyConfig;
  }
  void TearDown() override {
    ReleaseAllKeys();
    g_KeyConfig = m_Saved;
  }
  std::string Write(const std::vector<std::uint8_t>& bytes) {
    const auto path = m_Folder / "KeyConfig.dat";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string ReportPath() const { return (m_Folder / "Report_Game.txt").string(); }
  std::string Report() const { return ReadTextFile(ReportPath()); }
  TempFolder m_Folder;
  KEYCONFIG m_Saved;
};

void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Every entry on the keyboard: entry k is the letter 'A' + k.
std::vector<std::uint8_t> FileBytes(int bindCount, int joyCount, int use) {
  std::vector<std::uint8_t> bytes(108, 0);
  for (int k = 0; k < 12; ++k) {
    bytes[8 * k] = 8;
    bytes[8 * k + 4] = static_cast<std::uint8_t>('A' + k);
  }
  PutInt(bytes, 96, static_cast<std::uint32_t>(bindCount), 4);
  PutInt(bytes, 100, static_cast<std::uint32_t>(joyCount), 4);
  PutInt(bytes, 104, static_cast<std::uint32_t>(use), 4);
  return bytes;
}

TEST_F(KeyConfigFileTest, AMissingFileIsNotRead) {
  KEYCONFIG config;
  EXPECT_EQ(LoadKeyConfig((m_Folder / "none.dat").c_str(), &config), 0);
  EXPECT_EQ(Report(), "");
}

TEST_F(KeyConfigFileTest, AWholeFileFillsTheMap) {
  KEYCONFIG config;
  ASSERT_EQ(LoadKeyConfig(Write(FileBytes(12, 2, 1)).c_str(), &config), 1);
  EXPECT_EQ(config.aBind[11].nDevice, 8);
  EXPECT_EQ(config.aBind[11].wCode, 'L');
  EXPECT_EQ(config.nBindCount, 12);
  EXPECT_EQ(config.nJoyCount, 2);
  EXPECT_EQ(config.bUseKeyConfig, 1);
  EXPECT_EQ(Report(), "");
}

// The edges of every range are a map: the last joystick with any button
// mask, the highest key code, no bindings, every joystick.
TEST_F(KeyConfigFileTest, ValuesAtTheEdgesOfTheirRangesAreTaken) {
  auto bytes = FileBytes(0, 8, 1);
  PutInt(bytes, 0, 7, 4);
  PutInt(bytes, 4, 0xFFFF, 2);
  PutInt(bytes, 12, 0xFF, 2);
  KEYCONFIG config;
  ASSERT_EQ(LoadKeyConfig(Write(bytes).c_str(), &config), 1);
  EXPECT_EQ(config.aBind[0].nDevice, 7);
  EXPECT_EQ(config.aBind[0].wCode, 0xFFFF);
  EXPECT_EQ(config.aBind[1].wCode, 0xFF);
  EXPECT_EQ(config.nBindCount, 0);
  EXPECT_EQ(config.nJoyCount, 8);
  EXPECT_EQ(Report(), "");
}

// A short file fills its leading part and counts as read: the rest of the
// map keeps its value (an empty file over the start-up map, all 0, leaves
// bUseKeyConfig 0: the fixed layout). A longer file gives its first 108
// bytes.
TEST_F(KeyConfigFileTest, AShortFileFillsOnlyWhatItHasAndALongerOneItsFirst108Bytes) {
  auto bytes = FileBytes(12, 1, 1);
  bytes.resize(20);  // entries 0 and 1, and the device of entry 2
  KEYCONFIG config;
  SetDefaultKeyConfig(&config);
  config.bUseKeyConfig = 1;
  ASSERT_EQ(LoadKeyConfig(Write(bytes).c_str(), &config), 1);
  EXPECT_EQ(config.aBind[1].wCode, 'B');
  EXPECT_EQ(config.aBind[2].nDevice, 8);
  EXPECT_EQ(config.aBind[2].wCode, VK_UP);
  EXPECT_EQ(config.aBind[11].wCode, 'F');
  EXPECT_EQ(config.nBindCount, 12);
  EXPECT_EQ(config.nJoyCount, 1);
  EXPECT_EQ(config.bUseKeyConfig, 1);

  KEYCONFIG empty;
  ASSERT_EQ(LoadKeyConfig(Write({}).c_str(), &empty), 1);
  EXPECT_EQ(empty.aBind[0].nDevice, 0);
  EXPECT_EQ(empty.nBindCount, 0);
  EXPECT_EQ(empty.bUseKeyConfig, 0);

  bytes = FileBytes(12, 2, 1);
  bytes.insert(bytes.end(), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  KEYCONFIG longer;
  ASSERT_EQ(LoadKeyConfig(Write(bytes).c_str(), &longer), 1);
  EXPECT_EQ(longer.aBind[11].wCode, 'L');
  EXPECT_EQ(longer.nJoyCount, 2);
  EXPECT_EQ(longer.bUseKeyConfig, 1);

  // However long the file (a sparse gigabyte), only its first bytes are read.
  const std::string path = (m_Folder / "KeyConfig.dat").string();
  std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
  KEYCONFIG huge;
  ASSERT_EQ(LoadKeyConfig(path.c_str(), &huge), 1);
  EXPECT_EQ(huge.aBind[11].wCode, 'L');
  EXPECT_EQ(huge.bUseKeyConfig, 1);

  EXPECT_EQ(Report(), path + " : 20 bytes, not 108: the rest keeps its value\n" + path +
                          " : 0 bytes, not 108: the rest keeps its value\n" + path +
                          " : more than 108 bytes: the first 108 are read\n" + path +
                          " : more than 108 bytes: the first 108 are read\n");
}

// nBindCount is bounded to the 12 entries of the map, nJoyCount to the 8
// joystick ids; one report line says what was bounded.
TEST_F(KeyConfigFileTest, CountsPastTheMapAreBounded) {
  const struct {
    int bindCount, joyCount, wantBind, wantJoy;
    const char* line;  // after "path : ", nullptr for none
  } cases[] = {
      {100, 50, 12, 8, "binding count 100 taken as 12; joystick count 50 taken as 8"},
      {-5, -1, 0, 0, "binding count -5 taken as 0; joystick count -1 taken as 0"},
      {13, 9, 12, 8, "binding count 13 taken as 12; joystick count 9 taken as 8"},
      {INT_MIN, INT_MAX, 0, 8, "binding count -2147483648 taken as 0; joystick count 2147483647 taken as 8"},
      {12, 8, 12, 8, nullptr},
      {0, 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    const std::string path = Write(FileBytes(c.bindCount, c.joyCount, 1));
    const std::size_t before = Report().size();
    KEYCONFIG config;
    ASSERT_EQ(LoadKeyConfig(path.c_str(), &config), 1);
    EXPECT_EQ(config.nBindCount, c.wantBind) << c.bindCount;
    EXPECT_EQ(config.nJoyCount, c.wantJoy) << c.joyCount;
    EXPECT_EQ(Report().substr(before), c.line ? path + " : " + c.line + "\n" : "") << c.bindCount;
  }
}

// A damaged map is used as read, never thrown away: read over the start-up
// map (all 0), then polled with the keys of every entry held ('A' to 'L':
// left and up, all eight buttons, in the whole map). One report line names
// the file and what was odd.
struct DamagedKeyConfig {
  const char* name;
  void (*damage)(std::vector<std::uint8_t>& bytes);
  int polled;  // 0: bUseKeyConfig is 0, the fixed layout is used
  std::uint16_t wDir, wButton;
  const char* problem;  // the report line after "path : ", nullptr for none
};

class DamagedKeyConfigTest : public KeyConfigFileTest, public testing::WithParamInterface<DamagedKeyConfig> {};

TEST_P(DamagedKeyConfigTest, IsUsedAsRead) {
  const DamagedKeyConfig& c = GetParam();
  auto bytes = FileBytes(12, 1, 1);
  c.damage(bytes);
  const std::string path = Write(bytes);
  g_KeyConfig = KEYCONFIG{};
  ASSERT_EQ(LoadKeyConfig(path.c_str(), &g_KeyConfig), 1);
  for (char key = 'A'; key <= 'L'; ++key) PressVirtualKey(key);
  cInputState input;
  EXPECT_EQ(input.PollKeyConfig(60), c.polled);
  EXPECT_EQ(input.wDir, c.wDir);
  EXPECT_EQ(input.wButton, c.wButton);
  EXPECT_EQ(Report(), c.problem ? path + " : " + c.problem + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedKeyConfigTest,
    testing::Values(
        DamagedKeyConfig{"Whole", [](auto&) {}, 1, 5, 0xFF, nullptr},
        DamagedKeyConfig{"Empty", [](auto& b) { b.clear(); }, 0, 0, 0, "0 bytes, not 108: the rest keeps its value"},
        // Cut before bUseKeyConfig: that stays 0.
        DamagedKeyConfig{"Cut", [](auto& b) { b.resize(100); }, 0, 0, 0,
                         "100 bytes, not 108: the rest keeps its value"},
        DamagedKeyConfig{"Longer", [](auto& b) { b.push_back(0); }, 1, 5, 0xFF,
                         "more than 108 bytes: the first 108 are read"},
        // A flipped bit in a device: a joystick past the eighth (up is never
        // pressed, so down counts), a negative one (button 8 never).
        DamagedKeyConfig{"DeviceBitFlip", [](auto& b) { b[8 * 2] ^= 0x10; }, 1, 1 | 8, 0xFF,
                         "entry 2: device 24, never pressed"},
        DamagedKeyConfig{"DeviceSignBitFlip", [](auto& b) { b[8 * 11 + 3] ^= 0x80; }, 1, 5, 0x7F,
                         "entry 11: device -2147483640, never pressed"},
        // A joystick the map does not poll: never pressed, and no fault.
        DamagedKeyConfig{"UnpolledJoystick", [](auto& b) { b[8 * 4] = 3; }, 1, 5, 0xFE, nullptr},
        // A flipped bit in a keyboard code: 'F' + 256 is no key.
        DamagedKeyConfig{"KeyCodeBitFlip", [](auto& b) { b[8 * 5 + 5] ^= 0x01; }, 1, 5, 0xFD,
                         "entry 5: key code 326, never held"},
        DamagedKeyConfig{"BindCountPastTheMap", [](auto& b) { b[96] ^= 0x01; }, 1, 5, 0xFF,
                         "binding count 13 taken as 12"},
        DamagedKeyConfig{"NegativeBindCount", [](auto& b) { PutInt(b, 96, 0xFFFFFFFF, 4); }, 1, 5, 0,
                         "binding count -1 taken as 0"},
        DamagedKeyConfig{"JoyCountPastTheLast", [](auto& b) { PutInt(b, 100, 9, 4); }, 1, 5, 0xFF,
                         "joystick count 9 taken as 8"},
        DamagedKeyConfig{"TwoFaults",
                         [](auto& b) {
                           b[8 * 0] = 9;
                           PutInt(b, 96, 5, 4);
                           PutInt(b, 100, 0x100, 4);
                         },
                         1, 2 | 4, 0x01, "entry 0: device 9, never pressed; joystick count 256 taken as 8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScriptTest, ParsesEveryFormAndRefusesABadLine) {
  std::vector<ScriptedInputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript("# start\n2 LEFT down\n1 joy 0 0 65535 0x3\n3 focus off\n4 0x5A up\n5 close\n"
                               "6 joy 1 off\n7 F12 down\n",
                               events, error))
      << error;
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].kind, ScriptedInputEvent::JOYSTICK);  // sorted by frame
  EXPECT_EQ(events[0].buttons, 3u);
  EXPECT_EQ(events[1].nCode, VK_LEFT);
  EXPECT_EQ(events[3].nCode, 'Z');
  EXPECT_EQ(events[6].nCode, VK_F1 + 11);
  EXPECT_FALSE(ParseInputScript("1 LEFT down\n2 NOKEY down\n", events, error));
  EXPECT_EQ(error, "line 2: 2 NOKEY down");
  EXPECT_FALSE(ParseInputScript("0 LEFT down\n", events, error));  // frames count from 1
}

TEST_F(InputTest, ScriptedKeysArriveAtTheirPoll) {
  std::vector<ScriptedInputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript("2 Z down\n4 Z up\n1 joy 0 65535 32768 0\n", events, error));
  InstallInputScript(events);
  std::vector<std::pair<int, int>> seen;
  for (int poll = 1; poll <= 5; ++poll) {
    m_Input.Poll(0, 3, 60);
    seen.emplace_back(m_Input.wButton, m_Input.wDir);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {1, 2}, {0, 2}, {0, 2}}));
}

// Escape reaches the window as the close it makes there, asked at its poll.
TEST_F(InputTest, AScriptedPressReachesTheMainWindowAsAKeyDownAndEscapeAsAClose) {
  ClaimMainThread();
  ResetCloseRequests();
  std::vector<WPARAM> keyDowns;
  int closes = 0;
  const HWND window = CreateWindowHandle([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_KEYDOWN) keyDowns.push_back(wParam);
    if (message == WM_CLOSE) ++closes;
    return 0;
  });
  const HWND previous = g_hWnd.exchange(window);
  std::vector<ScriptedInputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript("1 ESCAPE down\n2 ESCAPE up\n3 Z down\n", events, error));
  InstallInputScript(events);
  m_Input.Poll(0, 3, 60);
  EXPECT_EQ(CloseRequestCount(), 1) << "the close is asked at Escape's poll";
  for (int poll = 2; poll <= 3; ++poll) m_Input.Poll(0, 3, 60);
  RunMainThreadTasks();
  EXPECT_EQ(keyDowns, (std::vector<WPARAM>{'Z'}));
  EXPECT_EQ(closes, 1);
  ResetCloseRequests();
  g_hWnd = previous;
  DestroyWindowHandle(window);
  ReleaseMainThread();
}

}  // namespace
