// The screen-saver inhibit on a private session bus of the test's own (a
// dbus-daemon started by the fixture), with a stand-in screen saver
// registered by the test: every granted inhibit is handed back once with
// its own cookie, whatever thread the requests come from and however late
// the answers are; without a bus or a screen saver, one log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "frontend/shell/engine_api.h"
#include "frontend/shell/power_inhibit.h"
#include "tests/frontend_shell/fake_screen_saver.h"
#include "tests/frontend_shell/shell_test_support.h"

namespace vlgui {
namespace {

using vlshelltest::FakeScreenSaver;
using vlshelltest::RunEventsFor;
using vlshelltest::WaitUntil;

// A session bus of the test's own. Its configuration names no service
// folders, so nothing installed on the machine can be started on it.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    folder_ = vlshelltest::FreshFolder("dbus");
    const QString config = folder_ + QStringLiteral("/session.conf");
    vlshelltest::WriteFile(
        config, QStringLiteral("<!DOCTYPE busconfig PUBLIC "
                               "\"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig>\n"
                               "  <type>session</type>\n"
                               "  <listen>unix:dir=%1</listen>\n"
                               "  <auth>EXTERNAL</auth>\n"
                               "  <policy context=\"default\">\n"
                               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                               "    <allow eavesdrop=\"true\"/>\n"
                               "    <allow own=\"*\"/>\n"
                               "  </policy>\n"
                               "</busconfig>\n")
                    .arg(folder_)
                    .toUtf8());
    // The bus goes with the test process, also when that dies.
    daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                   QStringLiteral("--nofork")});
    if (!daemon_.waitForStarted(5000)) return;
    while (address_.isEmpty() && daemon_.waitForReadyRead(5000))
      address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }

  ~PrivateSessionBus() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(5000);
  }

  const QString& address() const { return address_; }

 private:
  QString folder_;
  QProcess daemon_;
  QString address_;
};

// A connection of its own per use, dropped at the end of the test.
class BusConnection {
 public:
  BusConnection(const QString& address, const QString& name)
      : name_(name), bus_(QDBusConnection::connectToBus(address, name)) {}
  ~BusConnection() { QDBusConnection::disconnectFromBus(name_); }
  QDBusConnection& operator*() { return bus_; }
  QDBusConnection* operator->() { return &bus_; }

 private:
  QString name_;
  QDBusConnection bus_;
};

class PowerInhibitTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { bus_ = new PrivateSessionBus; }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(bus_->address().isEmpty()) << "dbus-daemon did not start";
    // The session bus as the program would find it.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8().constData(), 1);
    const QString test = QString::fromUtf8(
        testing::UnitTest::GetInstance()->current_test_info()->name());
    service_ = std::make_unique<BusConnection>(bus_->address(), QStringLiteral("service-") + test);
    client_ = std::make_unique<BusConnection>(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("client-") + test);
    ASSERT_TRUE((*service_)->isConnected());
    ASSERT_TRUE((*client_)->isConnected());
    screenSaver_ = std::make_unique<FakeScreenSaver>(**service_);
  }

  void TearDown() override {
    inhibit_.reset();
    screenSaver_.reset();
    client_.reset();
    service_.reset();
  }

  // Registers the stand-in screen saver on the bus.
  void offerScreenSaver() {
    ASSERT_TRUE((*service_)->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                            screenSaver_.get(),
                                            QDBusConnection::ExportAllSlots));
    ASSERT_TRUE((*service_)->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  }

  PowerInhibit& makeInhibit(QDBusConnection bus) {
    inhibit_ = std::make_unique<PowerInhibit>(bus, [this](const QString& line) { log_.push_back(line); });
    return *inhibit_;
  }

  // Every cookie handed back was granted, none twice, and (once all ends
  // have been answered) every granted one was handed back.
  void expectBalanced() {
    std::map<uint, int> granted;
    std::map<uint, int> handedBack;
    for (const FakeScreenSaver::Call& c : screenSaver_->calls)
      (c.method == QLatin1String("Inhibit") ? granted : handedBack)[c.cookie]++;
    EXPECT_EQ(granted, handedBack);
    for (const auto& [cookie, times] : handedBack) EXPECT_EQ(times, 1) << "cookie " << cookie;
  }

  static PrivateSessionBus* bus_;
  std::unique_ptr<BusConnection> service_;
  std::unique_ptr<BusConnection> client_;
  std::unique_ptr<FakeScreenSaver> screenSaver_;
  std::unique_ptr<PowerInhibit> inhibit_;
  std::vector<QString> log_;
};

PrivateSessionBus* PowerInhibitTest::bus_ = nullptr;

TEST_F(PowerInhibitTest, AnEndHandsBackTheCookieItsStartWasGiven) {
  offerScreenSaver();
  PowerInhibit& inhibit = makeInhibit(**client_);
  inhibit.request(true);
  ASSERT_TRUE(WaitUntil([&] { return inhibit.outstanding() == 1 && screenSaver_->count("Inhibit") == 1; }));
  const FakeScreenSaver::Call start = screenSaver_->calls[0];
  EXPECT_EQ(start.application, QStringLiteral("Velmora"));
  EXPECT_EQ(start.reason, QStringLiteral("Playing a preview"));
  RunEventsFor(50);
  EXPECT_EQ(screenSaver_->count("UnInhibit"), 0u);

  inhibit.request(false);
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("UnInhibit") == 1; }));
  EXPECT_EQ(screenSaver_->calls.back().cookie, start.cookie);
  EXPECT_EQ(inhibit.outstanding(), 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(PowerInhibitTest, RequestsFromAnotherThreadArePostedAndPairUp) {
  offerScreenSaver();
  PowerInhibit& inhibit = makeInhibit(**client_);
  constexpr int kPreviews = 6;
  std::thread renderThread([&] {
    for (int i = 0; i < kPreviews; ++i) {
      inhibit.request(true);
      inhibit.request(false);
    }
  });
  renderThread.join();
  // Nothing has run on the requesting thread: the work waits for this one.
  EXPECT_EQ(inhibit.outstanding(), 0);
  EXPECT_TRUE(screenSaver_->calls.empty());

  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("UnInhibit") == size_t(kPreviews); }));
  RunEventsFor(50);
  EXPECT_EQ(screenSaver_->count("Inhibit"), size_t(kPreviews));
  EXPECT_EQ(inhibit.outstanding(), 0);
  expectBalanced();
}

TEST_F(PowerInhibitTest, AnEndBeforeTheAnswerHandsBackThatCookieWhenItComes) {
  offerScreenSaver();
  screenSaver_->answerLater = true;
  PowerInhibit& inhibit = makeInhibit(**client_);
  inhibit.request(true);
  inhibit.request(false);  // the preview ended before the screen saver answered
  inhibit.request(true);   // and the next one started
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->waitingAnswers() == 2; }));
  RunEventsFor(100);
  EXPECT_EQ(screenSaver_->count("UnInhibit"), 0u);
  EXPECT_EQ(inhibit.outstanding(), 2);

  screenSaver_->answerWaiting();
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("UnInhibit") == 1; }));
  EXPECT_EQ(screenSaver_->calls.back().cookie, screenSaver_->calls[0].cookie);
  // The second preview keeps its inhibit until it ends.
  RunEventsFor(100);
  EXPECT_EQ(screenSaver_->count("UnInhibit"), 1u);
  EXPECT_EQ(inhibit.outstanding(), 1);

  inhibit.request(false);
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("UnInhibit") == 2; }));
  EXPECT_EQ(screenSaver_->calls.back().cookie, screenSaver_->calls[1].cookie);
  expectBalanced();
}

TEST_F(PowerInhibitTest, WithoutAScreenSaverOneLineIsLoggedAndNothingWaits) {
  PowerInhibit& inhibit = makeInhibit(**client_);  // nobody offers the service
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 3; ++i) {
    inhibit.request(true);
    inhibit.request(false);
  }
  EXPECT_LT(timer.elapsed(), 1000);
  ASSERT_TRUE(WaitUntil([&] { return !log_.empty() && inhibit.outstanding() == 0; }));
  RunEventsFor(200);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(inhibit.outstanding(), 0);
}

TEST_F(PowerInhibitTest, WithoutASessionBusOneLineIsLoggedAndNothingWaits) {
  const QString nowhere =
      QStringLiteral("unix:path=") + vlshelltest::FreshFolder("nobus") + QStringLiteral("/none");
  setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.toUtf8().constData(), 1);
  BusConnection none(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("nowhere"));
  ASSERT_FALSE(none->isConnected());
  PowerInhibit& inhibit = makeInhibit(*none);
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 3; ++i) {
    inhibit.request(true);
    inhibit.request(false);
  }
  ASSERT_TRUE(WaitUntil([&] { return !log_.empty(); }));
  RunEventsFor(100);
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(inhibit.outstanding(), 0);
}

TEST_F(PowerInhibitTest, APreviewOfTheEngineInhibitsWhileItPlays) {
  offerScreenSaver();
  makeInhibit(**client_);  // registers with the engine
  EngineCallGate gate;
  EngineApi engine(gate);
  ASSERT_EQ(engine.newProject(), 0);
  ASSERT_EQ(engine.setPreviewArea(nullptr, 64, 48), 0);
  // Something to play: the (black) preview picture as a still.
  const QString still = vlshelltest::FreshFolder("still") + QStringLiteral("/black.bmp");
  ASSERT_EQ(engine.exportPreviewFrame(still), 0);
  ASSERT_EQ(engine.addSource(QStringLiteral("still")), 0);
  ASSERT_EQ(engine.setSourceFileName(0, still), 0);
  // Started here; it plays to its end on the render thread, which ends it.
  ASSERT_EQ(engine.playPreview(QStringLiteral("0"), QStringLiteral("0.4"), 64, 48, 1, 10.0f, 0, 0,
                               false),
            0);
  QElapsedTimer played;
  played.start();
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("Inhibit") == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("UnInhibit") == 1; }));
  EXPECT_GE(played.elapsed(), 300);
  EXPECT_FALSE(engine.isPreviewPlaying());
  expectBalanced();

  // A preview stopped from here ends it too.
  ASSERT_EQ(engine.playPreview(QStringLiteral("0"), QStringLiteral("30"), 64, 48, 1, 10.0f, 0, 0,
                               false),
            0);
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("Inhibit") == 2; }));
  EXPECT_TRUE(engine.isPreviewPlaying());
  EXPECT_EQ(screenSaver_->count("UnInhibit"), 1u);
  engine.stopPlayback();
  ASSERT_TRUE(WaitUntil([&] { return screenSaver_->count("UnInhibit") == 2; }));
  expectBalanced();
}

}  // namespace
}  // namespace vlgui
