#pragma once

// A Wayland compositor of the test's own, in the test's process, for what
// real compositors do not do on demand: holding every buffer it is given,
// withholding the word that a frame was shown, changing an output's scale,
// asking a window to close, and going away. It offers what a window of
// shared memory needs and frames windows itself; its loop runs only while
// the test runs it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace compositor {

using Steady = std::chrono::steady_clock;

// One commit of a buffer, as the compositor composed it.
struct Commit {
  Steady::time_point at;
  int width = 0, height = 0;  // the buffer's, in pixels
  int scale = 1;              // the buffer's scale
  // Whether the surface, composed again from the parts the commit said were
  // damaged alone, shows the buffer's every pixel: what a compositor that
  // composes only the damage puts on the screen.
  bool whole = false;
};

struct State;

class Compositor {
 public:
  // A compositor with one output of 1280 x 1024 at scale 1, listening on a
  // socket in the runtime folder given.
  explicit Compositor(const std::filesystem::path& runtimeFolder);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // What a client needs to find it: its runtime folder and socket, as
  // "NAME=value".
  std::vector<std::string> Environment() const;

  // Runs the compositor for the time given, showing a frame every 16 ms; or
  // until the condition holds, and then says whether it did.
  void RunFor(Steady::duration time);
  bool RunUntil(const std::function<bool()>& done, Steady::duration limit);

  // Holds every buffer handed over from now on; let go, all are released.
  void HoldBuffers(bool hold);
  // Tells no surface that its frame was shown from now on; let go, those
  // waiting are told.
  void WithholdFrames(bool withhold);
  void SetScale(int scale);
  // Asks every window to close.
  void CloseWindows();
  // Ends every client's connection, as a compositor that quits does.
  void Quit();

  const std::vector<Commit>& commits() const;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace compositor
