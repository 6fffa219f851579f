// The message sink: which levels become boxes and with which titles, that
// messages from other threads reach the GUI thread in order, and that on
// the GUI thread nothing is shown while an engine call is under way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"
#include "frontend/shell/engine_api.h"
#include "frontend/shell/message_sink.h"
#include "tests/frontend_shell/shell_test_support.h"

namespace vlgui {
namespace {

using vlshelltest::RunEventsFor;
using vlshelltest::WaitUntil;

struct Shown {
  int level;
  QString title;
  QString text;
  std::thread::id thread;
  bool insideEngineCall;
};

class MessageSinkTest : public testing::Test {
 protected:
  void TearDown() override { SetFileDialogHandler(nullptr, nullptr); }

  EngineCallGate gate;
  EngineApi engine{gate};
  std::vector<Shown> shown;
  int boxesUp = 0;
  int mostBoxesUp = 0;
  std::function<void(const Shown&)> whileShowing;  // runs while the box is up
  MessageSink sink{gate, [this](int level, const QString& title, const QString& text) {
                     ++boxesUp;
                     mostBoxesUp = std::max(mostBoxesUp, boxesUp);
                     shown.push_back({level, title, text, std::this_thread::get_id(),
                                      gate.inEngineCall()});
                     if (whileShowing) whileShowing(shown.back());
                     --boxesUp;
                   }};
};

struct LevelCase {
  int level;
  const char* title;  // nullptr: not shown
};

const LevelCase kLevels[] = {
    {VL_LOG_FILE, nullptr},       {VL_LOG_TRACE, nullptr},  {VL_LOG_INFO, "Information"},
    {VL_LOG_WARN, "Warning!"},    {VL_LOG_ERROR, "ERROR!"}, {5, nullptr},
    {-1, nullptr},
};

TEST_F(MessageSinkTest, LevelsTwoToFourShowAsBoxesWithTheirTitles) {
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE(c.level);
    shown.clear();
    const QString text = QStringLiteral("level %1 – äöü").arg(c.level);
    EXPECT_EQ(sink.receive(c.level, text.toUtf8().constData()), 0);
    RunEventsFor(20);
    if (!c.title) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].level, c.level);
    EXPECT_EQ(shown[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(shown[0].text, text);
  }
}

TEST_F(MessageSinkTest, MessagesFromAnotherThreadAreQueuedAndShownInOrderOnTheGuiThread) {
  constexpr int kMessages = 25;
  std::thread worker([this] {
    for (int i = 0; i < kMessages; ++i)
      sink.receive(VL_LOG_INFO + i % 3, QByteArray::number(i).constData());
  });
  worker.join();
  // Nothing was shown from the worker: it only queued.
  EXPECT_TRUE(shown.empty());

  ASSERT_TRUE(WaitUntil([&] { return shown.size() == size_t(kMessages); }));
  for (int i = 0; i < kMessages; ++i) {
    EXPECT_EQ(shown[size_t(i)].text, QString::number(i));
    EXPECT_EQ(shown[size_t(i)].level, VL_LOG_INFO + i % 3);
    EXPECT_EQ(shown[size_t(i)].thread, std::this_thread::get_id());
  }
}

TEST_F(MessageSinkTest, TheEngineLoggingOnAWorkerReachesTheGuiThread) {
  // The engine refuses an empty preview area with an error box.
  std::thread worker([] { SetPreviewArea(nullptr, 0, 0); });
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown[0].title, QStringLiteral("ERROR!"));
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Unable to create preview area")));
  EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
}

// The engine asks for a file dialog on the GUI thread: its handler runs
// inside the engine call, and may call the engine again and run the event
// loop, as a real dialog does.
struct NestedCallProbe {
  EngineCallGate* gate;
  EngineApi* engine;
  MessageSink* sink;
  std::vector<Shown>* shown;
  bool inEngineCallInHandler = false;
  size_t shownInHandler = 99;
};

int ProbeHandler(void* ctx, int, int, const char*, const char*, const char*, const char*, char*,
                 int) {
  auto* probe = static_cast<NestedCallProbe*>(ctx);
  probe->inEngineCallInHandler = probe->gate->inEngineCall();
  probe->engine->setPreviewArea(nullptr, 0, 0);  // an error box, logged on this thread
  std::thread worker([probe] { probe->sink->receive(VL_LOG_WARN, "from a worker"); });
  worker.join();
  RunEventsFor(50);  // the worker's posted show arrives meanwhile
  probe->shownInHandler = probe->shown->size();
  return 0;  // cancelled
}

TEST_F(MessageSinkTest, OnTheGuiThreadMessagesWaitForTheOutermostEngineCall) {
  NestedCallProbe probe{&gate, &engine, &sink, &shown};
  SetFileDialogHandler(&ProbeHandler, &probe);
  EXPECT_TRUE(engine.fileDialog(QString(), 0).isNull());
  EXPECT_TRUE(probe.inEngineCallInHandler);
  EXPECT_EQ(probe.shownInHandler, 0u);

  // Shown once the outer call returned, in the order they came.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, QStringLiteral("ERROR!"));
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Unable to create preview area")));
  EXPECT_EQ(shown[1].title, QStringLiteral("Warning!"));
  EXPECT_EQ(shown[1].text, QStringLiteral("from a worker"));
  for (const Shown& s : shown) EXPECT_FALSE(s.insideEngineCall);
}

TEST_F(MessageSinkTest, NestedEngineCallsHoldMessagesUntilTheLastOneReturns) {
  bool heldAfterInnerCall = false;
  struct Nest {
    EngineApi* engine;
    std::vector<Shown>* shown;
    bool* held;
  } nest{&engine, &shown, &heldAfterInnerCall};
  SetFileDialogHandler(
      [](void* ctx, int, int, const char*, const char*, const char*, const char*, char*, int) {
        auto* n = static_cast<Nest*>(ctx);
        // Two calls deep, then one deep again: still inside the outer call.
        n->engine->setPreviewArea(nullptr, 0, 0);
        n->engine->setPreviewArea(nullptr, -1, 5);
        *n->held = n->shown->empty();
        return 0;
      },
      &nest);
  engine.fileDialog(QString(), 0);
  EXPECT_TRUE(heldAfterInnerCall);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("0x0")));
  EXPECT_TRUE(shown[1].text.contains(QStringLiteral("-1x5")));
}

TEST_F(MessageSinkTest, AMessageArrivingWhileABoxIsUpWaitsForItToClose) {
  whileShowing = [this](const Shown& box) {
    if (box.text == QLatin1String("first")) sink.receive(VL_LOG_ERROR, "second");
  };
  sink.receive(VL_LOG_INFO, "first");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, QStringLiteral("second"));
  EXPECT_EQ(mostBoxesUp, 1);
}

}  // namespace
}  // namespace vlgui
