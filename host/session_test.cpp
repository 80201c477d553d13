// The event loop's promises, on the headless backend: its time moves only as
// the loop waits and the form works, so each row runs a script of seconds in
// milliseconds, without sleeping.

#include "host/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/headless.h"
#include "testing/forms.h"
#include "testing/pixels.h"

namespace {

using namespace std::chrono_literals;
using host::Input;
using host::headless::Action;
namespace actions = host::headless::actions;
using Moment = std::chrono::steady_clock::duration;

constexpr int kWidth = pixels::kPictureWidth, kHeight = pixels::kPictureHeight;
// What a tick's work takes of the clock, as on a real machine.
constexpr auto kTickWork = 3ms;
// What a busy tick takes: over two intervals.
constexpr auto kBusyWork = 250ms;

// The tree at angles of the tick's own, each tick taking its time; and the
// moment of every tick.
class TimedForm final : public host::Form {
 public:
  TimedForm(const host::Services& services, host::headless::FakeTime& time, int busyTick)
      : surface_(services.surface), time_(time), busyTick_(busyTick) {}

  void Form_Load() override {}
  void Timer1_Timer() override {
    ticks.push_back(time_.elapsed);
    forms::DrawTree(surface_, static_cast<int>(ticks.size()));
    time_.elapsed += static_cast<int>(ticks.size()) == busyTick_ ? kBusyWork : kTickWork;
  }

  std::vector<Moment> ticks;

 private:
  runtime::Surface& surface_;
  host::headless::FakeTime& time_;
  int busyTick_;
};

struct LoopRow {
  const char* name;
  std::vector<host::headless::Backend::Size> surfaces;
  std::vector<std::pair<Moment, Action>> script;  // closed at the last moment
  bool startsStill = false;
  int busyTick = 0;  // the tick that takes kBusyWork, 0 for none
  // The moment of every tick, catching up or drawing, in milliseconds.
  std::vector<int> ticks;
  // The moment of every present on each surface, in milliseconds: a tick's
  // comes once its work is done.
  std::vector<std::vector<int>> presents;
  // Every wait of the loop, in milliseconds (-1 for an event alone): it
  // wakes once a wait.
  std::vector<int> waits;
  host::ShowOptions options = {};
  std::chrono::milliseconds wakesLate{};
};

void PrintTo(const LoopRow& row, std::ostream* out) { *out << row.name; }

std::vector<int> Milliseconds(const std::vector<Moment>& moments) {
  std::vector<int> all;
  all.reserve(moments.size());
  for (const Moment moment : moments) {
    all.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(moment).count()));
  }
  return all;
}

class Loop : public ::testing::TestWithParam<LoopRow> {};

// The ticks and presents fall where the row says, and at the end each surface
// shows exactly the last frame drawn, at its own scale.
TEST_P(Loop, TicksAndPresentsFallWhereTheyShould) {
  const LoopRow& row = GetParam();
  host::headless::FakeTime time;
  time.wakesLate = row.wakesLate;
  host::headless::Backend backend(time, row.surfaces);
  backend.startsStill = row.startsStill;
  for (const auto& [moment, action] : row.script) backend.At(moment, action);
  runtime::Generator random;
  const host::WindowSettings settings{"", kWidth, kHeight, 0, 100ms, 0, nullptr};
  TimedForm* form = nullptr;
  host::Session session(backend, settings, row.options,
                        [&](const host::Services& services) {
                          auto made = std::make_unique<TimedForm>(services, time, row.busyTick);
                          form = made.get();
                          return made;
                        },
                        {time, time, random});
  std::optional<int> status;
  for (int step = 0; step < 1000 && !status; ++step) status = session.Step();
  ASSERT_EQ(status, std::optional<int>(0)) << "the run did not end";

  EXPECT_EQ(Milliseconds(form->ticks), row.ticks);
  host::headless::Window& window = *backend.window();
  EXPECT_EQ(window.waits, row.waits);
  ASSERT_EQ(window.surfaceCount(), row.presents.size());
  for (size_t i = 0; i < window.surfaceCount(); ++i) {
    SCOPED_TRACE(testing::Message() << "surface " << i);
    host::headless::Surface& surface = window.surface(i);
    EXPECT_EQ(Milliseconds(surface.presentedAt), row.presents[i]);
    host::SoftwareSurface last(kWidth, kHeight, 0);
    forms::DrawTree(last, static_cast<int>(form->ticks.size()));
    const runtime::Placement placement = runtime::Fit(kWidth, kHeight, surface.width(), surface.height());
    EXPECT_EQ(pixels::PixelsUnlike(surface.shown(), *pixels::Shown(last, surface.width(), surface.height(), placement)),
              0);
  }
}

const std::vector<host::headless::Backend::Size> kOneWindow = {{kWidth, kHeight}};

INSTANTIATE_TEST_SUITE_P(
    Headless, Loop,
    ::testing::Values(
        // Each tick takes its time, yet the next falls on the grid.
        LoopRow{"TicksOnTheGrid",
                kOneWindow,
                {{550ms, actions::Close()}},
                false,
                0,
                {100, 200, 300, 400, 500},
                {{103, 203, 303, 403, 503}},
                {100, 97, 97, 97, 97, 97}},
        // Woken 2 ms late each time, the ticks come 2 ms late, and never
        // later: the grid does not drift.
        LoopRow{"TheGridHoldsThoughTheMachineWakesLate",
                kOneWindow,
                {{550ms, actions::Close()}},
                false,
                0,
                {102, 202, 302, 402, 502},
                {{105, 205, 305, 405, 505}},
                {100, 95, 95, 95, 95, 95},
                {},
                2ms},
        // The third tick takes 250 ms: the ticks it missed are run once, at
        // once, not one by one, and the grid holds.
        LoopRow{"LateTicksAreSkipped",
                kOneWindow,
                {{850ms, actions::Close()}},
                false,
                3,
                {100, 200, 300, 550, 600, 700, 800},
                {{103, 203, 550, 553, 603, 703, 803}},
                {100, 97, 97, 0, 47, 97, 97, 97}},
        // Hidden, nothing runs; shown again, the last frame is presented at
        // once, and the tick that is due then first catches the angles up.
        LoopRow{"NothingWhileHiddenThenTheAnglesCatchUp",
                kOneWindow,
                {{250ms, actions::Hide()}, {1250ms, actions::Show()}, {1450ms, actions::Close()}},
                false,
                0,
                {100, 200, 1250, 1253, 1300, 1400},
                {{103, 203, 1250, 1256, 1303, 1403}},
                {100, 97, 97, -1, 44, 97, 97}},
        // A still tree is drawn once at the present angles, unseen or not,
        // and nothing runs while it cannot be seen.
        LoopRow{"AStillPictureRests", kOneWindow, {{2s, actions::Close()}}, true, 0, {0, 3}, {{6}}, {-1}},
        // An expose between ticks is presented at once, not at the next tick.
        LoopRow{"AnExposeIsPresentedAtOnce",
                kOneWindow,
                {{150ms, actions::Expose(0)}, {250ms, actions::Close()}},
                false,
                0,
                {100, 200},
                {{103, 150, 203}},
                {100, 97, 50, 97}},
        // A back buffer made again between ticks, twice the size, holds the
        // last frame at once and the next at twice the scale.
        LoopRow{"ANewBackBufferBetweenTicks",
                kOneWindow,
                {{150ms, actions::Resize(0, 2 * kWidth, 2 * kHeight)}, {250ms, actions::Close()}},
                false,
                0,
                {100, 200},
                {{103, 150, 203}},
                {100, 97, 50, 97}},
        // A screensaver ends at a key, at once; a window takes no input.
        LoopRow{"AKeyEndsAScreensaver",
                kOneWindow,
                {{150ms, actions::Touch({Input::Kind::kKey})}, {1s, actions::Close()}},
                false,
                0,
                {100},
                {{103}},
                {100, 97},
                {.fullScreen = true}},
        LoopRow{"AWindowTakesNoInput",
                kOneWindow,
                {{150ms, actions::Touch({Input::Kind::kKey})}, {250ms, actions::Close()}},
                false,
                0,
                {100, 200},
                {{103, 203}},
                {100, 97, 50, 97}},
        // A screensaver ends once the pointer moved more than a knock from
        // where it was first seen: 4 pixels away it goes on, 10 away it ends.
        LoopRow{"APointerMovedEndsAScreensaverAKnockDoesNot",
                kOneWindow,
                {{150ms, actions::Touch({Input::Kind::kMotion, 10, 10})},
                 {250ms, actions::Touch({Input::Kind::kMotion, 13, 11})},
                 {350ms, actions::Touch({Input::Kind::kMotion, 20, 10})},
                 {1s, actions::Close()}},
                false,
                0,
                {100, 200, 300},
                {{103, 203, 303}},
                {100, 97, 50, 97, 50, 97},
                {.fullScreen = true}},
        // One frame, two surfaces at scales 1 and 2: each presents every
        // frame; one exposed alone is presented alone.
        LoopRow{"TwoSurfacesOfDifferentScales",
                {{kWidth, kHeight}, {2 * kWidth, 2 * kHeight}},
                {{150ms, actions::Expose(1)}, {250ms, actions::Close()}},
                false,
                0,
                {100, 200},
                {{103, 203}, {103, 150, 203}},
                {100, 97, 50, 97}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
