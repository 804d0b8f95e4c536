// The main window and its requests, with the test's thread as the main
// thread running the headless message loop: requests from other threads,
// and closes that come while a pause loop runs, while a request is served
// and just after one was queued. Every case must end all threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/close_request.h"
#include "base/requests.h"
#include "base/thread.h"
#include "model/settings/system_data.h"
#include "model/user/replay.h"
#include "platform/event_loop.h"
#include "platform/keyboard.h"
#include "platform/main_thread.h"
#include "shell/editor_link.h"
#include "shell/game_loop.h"
#include "shell/main_window.h"
#include "shell/replay_requests.h"

using namespace std::chrono_literals;
using namespace platform;

namespace {

class FakeServices : public cMainWindowServices {
 public:
  int OpenStageFile() override { return Dialog("open stage"); }
  int OpenReplayFile() override { return Dialog("open replay"); }
  int SaveReplayFile(int bPrevious) override { return Dialog(bPrevious ? "save previous replay" : "save replay"); }
  void RunNameEntryDialog() override { calls.push_back("name entry"); }
  void DDSetGDIMode(int bOn) override { calls.push_back(bOn ? "dialog mode on" : "dialog mode off"); }
  int SoundSlotCount() override { return soundSlots; }
  void PlaySound(int slot) override { played.push_back(slot); }
  void StopBgm() override { ++bgmStops; }

  // A file dialog: answered at once, or running its own loop, which serves
  // the main thread's tasks, until the person answers it; its answer is
  // openAnswer.
  int Dialog(const char* name) {
    calls.push_back(name);
    if (!runDialogLoop) return openAnswer;
    dialogRunning = true;
    while (!answered) {
      WaitForMainThreadTasks(5ms);
      RunMainThreadTasks();
    }
    RunMainThreadTasks();  // what came before the answer
    windowDuringDialog = IsWindow(g_hWnd.load());
    return openAnswer;
  }

  int openAnswer = 0;
  bool runDialogLoop = false;
  std::atomic<bool> dialogRunning{false};
  std::atomic<bool> answered{false};
  bool windowDuringDialog = false;
  int soundSlots = 17 + 5;
  std::vector<int> played;
  int bgmStops = 0;
  std::vector<std::string> calls;  // dialogs and dialog mode, in order
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A close served by an earlier case may have left its WM_QUIT here.
    MSG stale;
    while (PeekMessage(&stale, PM_REMOVE)) {
    }
    ResetCloseRequests();
    g_bActive = 0;
    // The dialog answers as a program starts: an earlier case's answer
    // stays after its close, as a real one does.
    g_bRequestDone = 0;
    g_nRequestResult = 0;
    ClaimMainThread();
    g_MainWindow.SetServices(&m_Services);
    g_MainWindow.Create();
  }
  void TearDown() override {
    // Whatever the case left running ends here.
    for (cThread* thread : {&thGame, &thPause, &thRanking}) thread->Exit();
    if (IsWindow(g_hWnd.load())) DestroyWindowHandle(g_hWnd.exchange(nullptr));
    g_MainWindow.SetServices(nullptr);
    ReleaseMainThread();
    SetGameFrame(nullptr);
    HoldFramesOnClose(false);
    g_bTestPlay = 0;
    ClearEditorNotices();
    ReleaseAllKeys();
    g_SystemData.m_bRecordReplay = 0;
    g_ReplayLog.Clear();
    g_PrevReplayLog.Clear();
  }
  int RunLoop() {
    return RunMessageLoop(m_Source, [] { return g_hWnd.load(); });
  }
  // Runs send on another thread, serving the main thread's tasks until it
  // has returned.
  static void SendFromAnotherThread(const std::function<void()>& send) {
    std::atomic<bool> done{false};
    std::thread sender([&] {
      send();
      done = true;
      PostToMainThread([] {});
    });
    while (!done) {
      WaitForMainThreadTasks(5ms);
      RunMainThreadTasks();
    }
    sender.join();
  }
  void ExpectEverythingEnded() {
    EXPECT_FALSE(IsWindow(g_hWnd.load()));
    for (cThread* thread : {&thGame, &thPause, &thRanking}) EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(m_Services.bgmStops, 1);
  }

  FakeServices m_Services;
  HeadlessEventSource m_Source;
};

// Waits for WM_QUIT as the in-stage loops do.
int PollForQuit() {
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, PM_REMOVE) && msg.message == WM_QUIT) return 1;
    WaitMessage(1ms);
  }
}

// The game thread runs frames while active; a frame that returns 0 closes
// the program.
TEST_F(MainWindowTest, TheGameLoopRunsFramesWhileActiveAndAFrameOfZeroCloses) {
  std::atomic<int> frames{0};
  SetGameFrame([&] { return ++frames < 5 ? 1 : 0; });
  ASSERT_TRUE(thGame.Start(GameLoop));
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(g_bActive, 1);  // the headless loop activates the window
  ExpectEverythingEnded();
}

// The loop makes the application active once, on its first turn, before
// what the window delivers: a focus loss delivered then (a window that lost
// the focus during start-up) holds until the focus comes back.
class LosesFocusFirst : public EventSource {
 public:
  void WaitAndDeliver(HWND window, std::chrono::milliseconds) override {
    if (++m_nTurns == 1) SendMessage(window, WM_ACTIVATEAPP, 0, 0);
    if (m_nTurns == 5) RequestMainWindowClose();
    WaitForMainThreadTasks(1ms);
  }

 private:
  int m_nTurns = 0;
};

TEST_F(MainWindowTest, TheLoopActivatesOnceAndAFocusLostAfterwardsHolds) {
  ASSERT_TRUE(thGame.Start(GameLoop));
  LosesFocusFirst source;
  EXPECT_EQ(RunMessageLoop(source, [] { return g_hWnd.load(); }), 0);
  EXPECT_EQ(g_bActive, 0);
  ExpectEverythingEnded();
}

// Under the virtual clock frames are held on close: the frame that asked
// for the close is the last, however late the main thread hears of it.
TEST_F(MainWindowTest, AHeldCloseRunsNoFrameAfterTheOneThatAskedForIt) {
  HoldFramesOnClose(true);
  std::atomic<int> frames{0};
  SetGameFrame([&] {
    if (++frames == 3) RequestMainWindowClose();
    return frames < 1000 ? 1 : 0;
  });
  g_bActive = 1;
  ASSERT_TRUE(thGame.Start(GameLoop));
  // The main thread is busy elsewhere until the close was asked for, and a
  // while longer: without the hold the game would run on meanwhile.
  for (int turn = 0; turn < 2000 && frames < 3; ++turn) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(frames, 3);
  ExpectEverythingEnded();
}

// A close that comes as an in-stage loop starts finds none running yet: it
// stops the game thread, and the loop takes the quit message. The game loop
// still ends at its stop instead of running on.
TEST_F(MainWindowTest, TheGameLoopEndsAtItsStopWhenAnInStageLoopTookTheQuit) {
  std::atomic<int> frames{0};
  SetGameFrame([&] {
    if (++frames == 1) {
      RequestMainWindowClose();
      PollForQuit();  // the in-stage loop
    }
    return frames < 1000 ? 1 : 0;
  });
  g_bActive = 1;
  ASSERT_TRUE(thGame.Start(GameLoop));
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(frames, 1);
  ExpectEverythingEnded();
}

TEST_F(MainWindowTest, EscapeClosesTheProgramAndTheDestroyTellsTheEditor) {
  g_bTestPlay = 1;
  ASSERT_TRUE(thGame.Start(GameLoop));
  PostMessage(g_hWnd.load(), WM_KEYDOWN, ::VK_ESCAPE, 0);
  EXPECT_EQ(RunLoop(), 0);
  ExpectEverythingEnded();
  EXPECT_EQ(EditorNoticesSent(), (std::vector<EditorNotice>{{0, 1}}));
}

// The first close only ends the in-stage loop (the pause loop or the
// ranking display, both run on the game thread) and raises the stage's quit
// flag; the stage closes again once its loop has been joined.
class InStageLoopCloseTest : public MainWindowTest, public testing::WithParamInterface<cThread*> {};

TEST_P(InStageLoopCloseTest, ACloseWhileTheLoopRunsEndsTheLoopFirst) {
  cThread* loop = GetParam();
  std::atomic<int> quitFlag{0};
  std::atomic<bool> loopStarted{false};
  ASSERT_TRUE(thGame.Start([&](cThread&) {
    PublishPauseLoopQuitFlag(&quitFlag);
    loop->Start([&](cThread&) {
      loopStarted = true;
      return PollForQuit();
    });
    loop->Join();
    PublishPauseLoopQuitFlag(nullptr);
    if (quitFlag) RequestMainWindowClose();
    return PollForQuit();
  }));
  std::thread closer([&] {
    while (!loopStarted) std::this_thread::sleep_for(1ms);
    RequestMainWindowClose();
  });
  EXPECT_EQ(RunLoop(), 0);
  closer.join();
  EXPECT_EQ(quitFlag, 1);
  EXPECT_EQ(CloseRequestCount(), 2);
  ExpectEverythingEnded();
}

INSTANTIATE_TEST_SUITE_P(PauseAndRanking, InStageLoopCloseTest, testing::Values(&thPause, &thRanking));

// The game's dialog requests, each sent as the game sends it: the stage and
// replay choosers of the title, and the replay saves of F1 and F2.
struct DialogRequestCase {
  const char* name;
  std::function<void()> send;
  const char* dialog;  // what the main window ran for it
};

void HoldToSave(int vk, cReplayLog& log) {
  g_SystemData.m_bRecordReplay = 1;
  const std::int16_t frame[2] = {4, 1};
  log.RecordFrame(frame);
  PressVirtualKey(vk);
}

const DialogRequestCase kDialogRequests[] = {
    {"OpenStage", [] { RequestDialog(WM_REQ_OPEN_STAGE); }, "open stage"},
    {"OpenReplay", [] { RequestReplayOpen(); }, "open replay"},
    {"SaveReplay",
     [] {
       HoldToSave(VK_F1, g_ReplayLog);
       CheckReplaySaveKeys(0);
     },
     "save replay"},
    {"SavePreviousReplay",
     [] {
       HoldToSave(VK_F1 + 1, g_PrevReplayLog);
       CheckReplaySaveKeys(0);
     },
     "save previous replay"},
};

class DialogRequestTest : public MainWindowTest, public testing::WithParamInterface<DialogRequestCase> {};

// A close while the game thread waits for a dialog request waits in turn:
// the window stays while the dialog runs, the dialog's answer goes back to
// the game thread, then the program closes.
TEST_P(DialogRequestTest, ACloseWhileTheRequestIsServedWaitsForItsAnswer) {
  m_Services.runDialogLoop = true;
  std::atomic<bool> answered{false};
  ASSERT_TRUE(thGame.Start([&](cThread&) {
    GetParam().send();
    answered = true;
    return PollForQuit();
  }));
  std::thread closer([&] {
    while (!m_Services.dialogRunning) std::this_thread::sleep_for(1ms);
    RequestMainWindowClose();
    m_Services.answered = true;  // the person answers after the close came
  });
  EXPECT_EQ(RunLoop(), 0);
  closer.join();
  EXPECT_TRUE(m_Services.windowDuringDialog);
  EXPECT_TRUE(answered);
  EXPECT_EQ(CloseRequestCount(), 1);
  EXPECT_EQ(std::count(m_Services.calls.begin(), m_Services.calls.end(), GetParam().dialog), 1);
  ExpectEverythingEnded();
}

// The close that waited for a chosen file leaves its answer to the game
// thread: a stage chosen as the window closes is not reported as cancelled.
TEST_F(MainWindowTest, AFileChosenAfterACloseCameReachesTheGameThreadAsChosen) {
  m_Services.runDialogLoop = true;
  m_Services.openAnswer = 1;
  std::atomic<int> result{-1};
  ASSERT_TRUE(thGame.Start([&](cThread&) {
    result = RequestDialog(WM_REQ_OPEN_STAGE);
    return PollForQuit();
  }));
  std::thread closer([&] {
    while (!m_Services.dialogRunning) std::this_thread::sleep_for(1ms);
    RequestMainWindowClose();
    m_Services.answered = true;
  });
  EXPECT_EQ(RunLoop(), 0);
  closer.join();
  EXPECT_EQ(result.load(), 1);
  ExpectEverythingEnded();
}

// A request queued after the close is never served: the sender is answered
// at once instead of waiting for a window that is gone.
TEST_P(DialogRequestTest, ARequestQueuedJustAfterACloseIsAnsweredWithoutRunning) {
  std::atomic<bool> sending{false};
  RequestMainWindowClose();
  ASSERT_TRUE(thGame.Start([&](cThread&) {
    sending = true;
    GetParam().send();
    return PollForQuit();
  }));
  while (!sending) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);  // lets the request reach the queue
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_TRUE(m_Services.calls.empty());
  EXPECT_EQ(g_nRequestResult, 0);
  ExpectEverythingEnded();
}

INSTANTIATE_TEST_SUITE_P(Requests, DialogRequestTest, testing::ValuesIn(kDialogRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer of a dialog request is the dialog's.
TEST_F(MainWindowTest, ACancelledOpenRequestAnswersZeroAndAChosenOneOne) {
  for (const int answer : {0, 1}) {
    m_Services.openAnswer = answer;
    int result = -1;
    SendFromAnotherThread([&] { result = RequestDialog(WM_REQ_OPEN_STAGE); });
    EXPECT_EQ(result, answer);
    EXPECT_EQ(g_bRequestDone, 1);
  }
}

TEST_F(MainWindowTest, TheNameEntryRunsBetweenDialogModeOnAndOff) {
  SendFromAnotherThread(RequestNameEntry);
  EXPECT_EQ(m_Services.calls, (std::vector<std::string>{"dialog mode on", "name entry", "dialog mode off"}));
  EXPECT_EQ(g_bNameEntryDone, 1);
}

struct SoundCase {
  const char* name;
  int request;  // -1: RequestDbSound(entry), else RequestSystemSound(request)
  int entry;
  std::vector<int> played;
  int closes;
};

class SoundRequestTest : public MainWindowTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundRequestTest, PlaysTheSlotOnTheMainThread) {
  const SoundCase& c = GetParam();
  SendFromAnotherThread([&] {
    if (c.request < 0) {
      RequestDbSound(static_cast<std::int16_t>(c.entry));
    } else {
      RequestSystemSound(c.request);
    }
  });
  EXPECT_EQ(m_Services.played, c.played);
  EXPECT_EQ(CloseRequestCount(), c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundRequestTest,
    ::testing::Values(SoundCase{"DbEntryZeroSendsNothing", -1, 0, {}, 0},
                      SoundCase{"DbEntryThreeIsSlotNineteen", -1, 3, {19}, 0},
                      SoundCase{"NegativeDbEntrySendsNothing", -1, -3, {}, 0},
                      SoundCase{"SystemSoundSixteen", 16, 0, {16}, 0},
                      SoundCase{"SlotPastTheTablePlaysSlotZeroAndCloses", 22, 0, {0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, UnusedUserMessagesGoToTheDefaultProcedure) {
  EXPECT_EQ(SendMessage(g_hWnd.load(), WM_USER + 7, 1, 2), 0);
  EXPECT_EQ(SendMessage(g_hWnd.load(), WM_ACTIVATEAPP, 1, 0), 0);
  EXPECT_EQ(g_bActive, 1);
}

}  // namespace
