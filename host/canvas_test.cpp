#include "host/canvas.h"

#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "testing/forms.h"
#include "testing/pixels.h"

namespace {

using namespace std::chrono_literals;
using host::headless::Surface;

constexpr runtime::Rgb kLit{255, 255, 255};

// Lights the pixel in the column of the tick's number.
void LightColumn(runtime::Surface& surface, int tick) {
  surface.Line(static_cast<float>(tick), 0, static_cast<float>(tick), 0, runtime::ColourOf(kLit));
}

TEST(Canvas, RestsWhileUnseenOrStillThenCatchesUpWithATickThatDrawsNothing) {
  constexpr int kWidth = 8, kHeight = 4;
  const host::WindowSettings settings{"", kWidth, kHeight, 0, 100ms, 0, nullptr};
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Surface surface(kWidth * scale, kHeight * scale);
    host::Canvas canvas(settings);
    canvas.Add(surface);
    forms::CountingForm form(canvas, LightColumn);
    const auto lit = [&](int column) { return surface.shown().Pixel(column * scale, 0) == kLit; };

    canvas.Tick(form);
    EXPECT_EQ(form.ticks, 1);
    EXPECT_EQ(surface.presents.size(), 1u);
    EXPECT_TRUE(lit(1));

    surface.visible = false;
    canvas.Hidden();
    canvas.Tick(form);
    canvas.Tick(form);
    EXPECT_EQ(form.ticks, 1) << "ticks ran while the window could not be seen";
    EXPECT_EQ(surface.presents.size(), 1u);

    surface.visible = true;
    canvas.Tick(form);
    EXPECT_EQ(form.ticks, 3) << "no tick to catch up";
    EXPECT_EQ(surface.presents.size(), 2u);
    EXPECT_FALSE(lit(2)) << "the catching-up tick drew";
    EXPECT_TRUE(lit(3));
    EXPECT_EQ(pixels::Count(surface.shown(), kLit), 2 * scale * scale);

    // A still picture is presented unseen or not, past a tick that draws
    // nothing, and the ticks after it are missed.
    surface.visible = false;
    canvas.Still(form);
    EXPECT_EQ(form.ticks, 5);
    EXPECT_TRUE(lit(5) && !lit(4));
    surface.visible = true;
    canvas.Tick(form);
    EXPECT_TRUE(lit(7) && !lit(6));
  }
}

// Only the damage is presented after a tick, yet what is shown is always the
// whole frame the tick drew, placed as it fits the surface, whatever back
// buffer the surface makes between ticks, in whatever format, at once or when
// next asked for; an expose presents the whole again, whatever was lost.
TEST(Canvas, EveryFrameShownIsTheWholeFrameDrawnInWhateverBackBufferTheSurfaceMakes) {
  constexpr int kWidth = pixels::kPictureWidth, kHeight = pixels::kPictureHeight;
  const host::WindowSettings settings{"", kWidth, kHeight, 0, 100ms, 0, nullptr};
  constexpr runtime::PixelFormat kBgrx{8, 16, 24};
  struct Made {
    int width, height;
    runtime::PixelFormat format;
  };
  const Made made[] = {
      {kWidth, kHeight, runtime::kXrgb},
      {kWidth, kHeight, runtime::kXrgb},
      {2 * kWidth, 2 * kHeight, runtime::kXrgb},
      {400, 400, runtime::kXrgb},
      {kWidth, kHeight, runtime::kXrgb},
      {1000, 800, runtime::kXrgb},
      {152, 112, runtime::kXrgb},
      {kWidth, kHeight, runtime::kRgbaBytes},
      {2 * kWidth, 2 * kHeight, kBgrx},
      {kWidth, kHeight, kBgrx},
      {kWidth, kHeight, runtime::kXrgb},
  };
  for (const bool kept : {false, true}) {
    Surface surface(kWidth, kHeight, runtime::kXrgb, kept);
    host::Canvas canvas(settings);
    canvas.Add(surface);
    forms::CountingForm form(canvas, forms::DrawTree);
    for (const Made& back : made) {
      SCOPED_TRACE(testing::Message() << back.width << " x " << back.height << " red at " << back.format.redShift
                                      << (kept ? ", kept" : ""));
      // Kept, the back buffer lasts until it is next asked for; else it goes
      // before the surface says so.
      if (kept) canvas.BackBufferChanged(surface);
      surface.Resize(back.width, back.height, back.format);
      if (!kept) canvas.BackBufferChanged(surface);
      const runtime::Placement placement = runtime::Fit(kWidth, kHeight, back.width, back.height);
      const auto lastFrameShown = [&] {
        host::SoftwareSurface picture(kWidth, kHeight, 0);
        forms::DrawTree(picture, form.ticks);
        return pixels::PixelsUnlike(surface.shown(), *pixels::Shown(picture, back.width, back.height, placement));
      };
      // A new back buffer, exposed before a tick (as a paused window's is),
      // shows the last frame.
      canvas.PresentWhole(surface);
      if (form.ticks > 0) {
        EXPECT_EQ(lastFrameShown(), 0) << "exposed before a tick";
      }
      for (int frame = 0; frame < 3; ++frame) {
        canvas.Tick(form);
        ASSERT_EQ(lastFrameShown(), 0) << "tick " << form.ticks;
      }
      surface.Lose();
      canvas.PresentWhole(surface);
      EXPECT_EQ(lastFrameShown(), 0) << "exposed";
    }
  }
}

}  // namespace
