#include "host/wayland/events.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/fatal.h"

namespace host::wayland {
namespace {

sigset_t StopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  return stop;
}

}  // namespace

Events::Events(wl_display* display, std::string caption) : display_(display), caption_(std::move(caption)) {
  const sigset_t stop = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  stopSignals_ = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
}

Events::~Events() {
  if (stopSignals_ >= 0) close(stopSignals_);
  const sigset_t stop = StopSignals();
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
}

void Events::Dispatch(WindowDelegate& delegate) {
  if (wl_display_dispatch_pending(display_) < 0) Lost();
  signalfd_siginfo stop;
  if (stopped_ && read(stopSignals_, &stop, sizeof stop) == sizeof stop) delegate.OnCloseRequested();
  stopped_ = false;
  Flush();
}

void Events::Flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) Lost();
}

// What the compositor said is read here and told by the next Dispatch.
// Waiting for a tick, the program is woken by a signal alone: what the
// compositor says meanwhile (that it showed the last frame, let a buffer go)
// is read with the tick, not in a wake-up of its own. Waiting for nothing
// but events, it is woken by the compositor too.
void Events::Wait(int milliseconds) {
  if (wl_display_prepare_read(display_) != 0) return;  // words read already wait to be told
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    Lost();
  }
  pollfd compositor{wl_display_get_fd(display_), POLLIN, 0};
  pollfd waited[2] = {{stopSignals_, POLLIN, 0}, compositor};
  if (stopSignals_ < 0) {
    poll(&compositor, 1, milliseconds);
  } else {
    poll(waited, milliseconds < 0 ? 2 : 1, milliseconds);
    stopped_ = (waited[0].revents & POLLIN) != 0;
  }
  if (poll(&compositor, 1, 0) > 0) {
    if (wl_display_read_events(display_) < 0) Lost();
  } else {
    wl_display_cancel_read(display_);
  }
}

void Events::Lost() { EndAtOnce(caption_, "lost the connection to the display"); }

}  // namespace host::wayland
