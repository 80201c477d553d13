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
  if (stopSignals_ >= 0 && read(stopSignals_, &stop, sizeof stop) == sizeof stop) delegate.OnCloseRequested();
  Flush();
}

void Events::Flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) Lost();
}

// What the compositor said is read here and told by the next Dispatch.
void Events::Wait(int milliseconds) {
  if (wl_display_prepare_read(display_) != 0) return;  // words read already wait to be told
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    Lost();
  }
  pollfd waited[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {stopSignals_, POLLIN, 0}};
  const int ready = poll(waited, stopSignals_ >= 0 ? 2 : 1, milliseconds);
  if (ready > 0 && waited[0].revents != 0) {
    if (wl_display_read_events(display_) < 0) Lost();
  } else {
    wl_display_cancel_read(display_);
  }
}

void Events::Lost() { EndAtOnce(caption_, "lost the connection to the display"); }

}  // namespace host::wayland
