// The main window against unitsim on loopback: Query, a read of all four demodulators (the
// fourth one missing), programming two panels and the ASI output selector.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include "apps/quadctl/general_controls_group.h"
#include "apps/quadctl/main_window.h"
#include "apps/quadctl/monitoring_group.h"
#include "config/ui/address_group.h"
#include "config/ui/demod_panel.h"
#include "config/ui/indicator_panel.h"
#include "config/ui/setting_box.h"
#include "link/controller.h"
#include "program_fixture.h"
#include "unitsim_path.h"

namespace quadctl::ui {
namespace {

// Upper bound for the simulator to start, to announce itself and to exit.
constexpr int kWaitMs = 3000;

// Binding port 0 lets the system pick a free UDP port on loopback. The socket closes when it goes
// out of scope, which leaves the number free for the simulator or the program to bind.
quint16 FreePort() {
  QUdpSocket socket;
  socket.bind(QHostAddress::LocalHost, 0);
  return socket.localPort();
}

class EndToEndTest : public ::testing::Test, public testing::ProgramFixture {
 protected:
  void SetUp() override {
    // Two separate ports, one written as portCom and one as portTS, so the controller and the TS
    // channel never share one.
    const quint16 port = FreePort();
    const quint16 tsPort = FreePort();
    writeSettings({"[Project]", "Name=End to end", QString("portCom=%1").arg(port),
                   QString("portTS=%1").arg(tsPort), "[IP Address]", "Use NQ-Net=0",
                   "Up-Down IP-4=2", "User Defined IP=127.0.0.2", "[Device Name]",
                   "NQ-7316=Quad demodulator"});
    unit_.setProgram(kUnitsimPath);
    // --absent 4 makes the fourth demodulator missing. --run-seconds 30 bounds the simulator's
    // life even if TearDown never runs. Subclasses append their own flags through extraArguments.
    unit_.setArguments(QStringList{"--address", "127.0.0.2", "--port", QString::number(port),
                                   "--absent", "4", "--run-seconds", "30"} +
                       extraArguments());
    unit_.start();
    ASSERT_TRUE(unit_.waitForStarted(kWaitMs));
    // The program must not start before the simulator prints "listening", or its first exchange
    // could go unanswered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit_.readAllStandardOutput().contains("listening"); },
                                kWaitMs));
    start();
    window().show();
    // The first layout puts the panels into Read Only mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().panel(1)->memoLines().isEmpty(); }, 2000));
  }

  void TearDown() override {
    // terminate asks the process to stop, and the wait gives it kWaitMs to exit before the next
    // test binds new ports.
    unit_.terminate();
    unit_.waitForFinished(kWaitMs);
  }

  // Hook for subclasses to change the simulated unit, as ZentapEndToEndTest does with the unit
  // type.
  virtual QStringList extraArguments() const { return {}; }

  TFormO& window() { return program().window(); }
  QString status() { return window().statusLine()->text(); }

  // The unit must answer within 50 to 500 ms; on a loaded machine (sanitizer builds running in
  // parallel) an answer may come late, so an exchange is tried up to three times.
  template <typename Action, typename Done>
  bool Attempt(Action action, Done done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      action();
      if (QTest::qWaitFor(done, 1500)) return true;
    }
    return false;
  }

  // A read counts as done once panel 1's memo leads with the Frequency Error line. That line
  // replaces the waiting layout the panel shows before any read.
  void readOnce() {
    ASSERT_TRUE(Attempt(
        [&] { window().monitoring()->mainButton()->click(); },
        [&] { return window().panel(1)->memoLines().value(0).startsWith(" Frequency Error"); }))
        << status().toStdString();
  }

  // The type label reads just "Type:" until a query answer fills it, so any other text means the
  // answer arrived.
  bool query() {
    return Attempt([&] { window().addressGroup()->queryButton()->click(); },
                   [&] { return window().addressGroup()->typeLabel()->text() != "Type:"; });
  }

  QProcess unit_;
};

TEST_F(EndToEndTest, QueryFillsTypeNameAndController) {
  ASSERT_TRUE(query());
  EXPECT_EQ(status(), "Query Command to 127.0.0.2");
  EXPECT_EQ(window().addressGroup()->typeLabel()->text(), "Type: NQ-7316  FTA");
  EXPECT_EQ(window().addressGroup()->nameLabel()->text(), "Name: Quad demodulator");
  EXPECT_EQ(window().addressGroup()->controllerLabel()->text(), "NQ-Net Controller:  2.05");
  EXPECT_TRUE(window().generalControls()->outButton(1)->isChecked());
}

TEST_F(EndToEndTest, ReadFillsTheReadOnlyPanelsAndReportsTheMissingOne) {
  readOnce();
  for (int d = 1; d <= 3; ++d) {
    DemodPanel* p = window().panel(d);
    const QStringList memo = p->memoLines();
    EXPECT_GE(memo.size(), 9) << d;
    EXPECT_TRUE(memo.value(1).startsWith(" Freq. Recovery \t")) << d;
    EXPECT_TRUE(memo.value(4).startsWith(" Demodulation\t")) << d;
    EXPECT_TRUE(memo.back().startsWith(" Date of PGM: ")) << d;
    // Demodulators 1 to 3 answer, so each shows Power On with colour 0x80F040 and power tag 1.
    EXPECT_TRUE(p->lockIndicator()->text().contains("Locked")) << d;
    EXPECT_EQ(p->powerIndicator()->text(), "Power On");
    EXPECT_EQ(p->powerIndicator()->colour(), 0x80F040u);
    EXPECT_EQ(p->powerTag(), 1);
    EXPECT_TRUE(p->box(PanelBox::kFrequency)->text().startsWith(" R: ")) << d;
    EXPECT_TRUE(p->box(PanelBox::kBandwidth)->text().startsWith("  Read: ")) << d;
    EXPECT_FALSE(p->box(PanelBox::kOutput)->text().isEmpty()) << d;
  }
  // The absent fourth demodulator keeps the unpowered colour 0xE0E0D0 and tag 0, shows an error
  // memo and leaves its boxes empty.
  DemodPanel* absent = window().panel(4);
  EXPECT_EQ(absent->memoLines(),
            QStringList({"", " Error !", "", " OFDM Demodulator-4 ", " does not work !"}));
  EXPECT_TRUE(absent->powerIndicator()->text().isEmpty());
  EXPECT_EQ(absent->powerIndicator()->colour(), 0xE0E0D0u);
  EXPECT_EQ(absent->powerTag(), 0);
  EXPECT_TRUE(absent->box(PanelBox::kGuard)->text().isEmpty());
}

TEST_F(EndToEndTest, ProgrammingTwoPanelsTurnsTheirStatusPanelsGreen) {
  // Both panels go into Programming mode before the main button sends. Standby_gomb puts panel 3
  // into standby so that a later read can show it.
  window().panel(2)->programmingButton()->click();
  window().panel(3)->programmingButton()->click();
  window().panel(3)->Standby_gomb();
  // The unit must acknowledge Enable On within 50 ms: let the repaints of the mode change happen
  // first, so that a slow (sanitizer) build does not miss that window.
  QTest::qWait(200);
  ASSERT_TRUE(Attempt([&] { window().monitoring()->mainButton()->click(); },
                      [&] {
                        return window().panel(2)->lockIndicator()->colour() == 0x80F040u &&
                               window().panel(3)->lockIndicator()->colour() == 0x80F040u;
                      }))
      << status().toStdString();
  EXPECT_EQ(window().panel(2)->lockIndicator()->text(), "PGM");
  EXPECT_TRUE(status().isEmpty());
  // Panel 1 stayed in Read Only mode, so its lock indicator never takes the programming colour.
  EXPECT_NE(window().panel(1)->lockIndicator()->colour(), 0x80F040u);

  // Back in Read Only mode, the next read shows the programmed standby.
  window().panel(2)->readOnlyButton()->click();
  window().panel(3)->readOnlyButton()->click();
  // With all panels back in Read Only mode the main button reads again, and panel 3's fourth memo
  // line then states the standby.
  readOnce();
  EXPECT_EQ(window().panel(3)->powerIndicator()->text(), "Standby");
  EXPECT_EQ(window().panel(3)->memoLines().value(3), "\t     is switched off!");
}

TEST_F(EndToEndTest, Out3SelectsTheThirdOutput) {
  ASSERT_TRUE(Attempt([&] { window().generalControls()->outButton(3)->click(); },
                      [&] { return status() == "Selected Output: 3"; }))
      << status().toStdString();
  EXPECT_TRUE(window().generalControls()->outButton(3)->isChecked());
  // SelectedOutput counts from zero, so the third button stores 2.
  EXPECT_EQ(program().controller().state().SelectedOutput, 2);
}

class ZentapEndToEndTest : public EndToEndTest {
 protected:
  // --type 7402 makes the simulator report that type. The window then hides the ASI output
  // controls and shows the IP output hint instead.
  QStringList extraArguments() const override { return {"--type", "7402"}; }
};

TEST_F(ZentapEndToEndTest, QueryReplacesTheAsiSelectorByTheIpOutputHint) {
  ASSERT_TRUE(query());
  EXPECT_EQ(window().addressGroup()->typeLabel()->text(), "Type: NQ-7402");
  GeneralControlsGroup* general = window().generalControls();
  EXPECT_FALSE(general->outButton(1)->isVisible());
  EXPECT_FALSE(general->storeButton()->isVisible());
  EXPECT_FALSE(general->selectorLabel()->isVisible());
  EXPECT_TRUE(general->ipOutputHint()->isVisible());
}

}  // namespace
}  // namespace quadctl::ui
