#include "host/run.h"

#include <memory>
#include <optional>
#include <string_view>

#include "host/session.h"
#include "runtime/clock.h"
#include "runtime/handler.h"
#include "runtime/random.h"

namespace host {
namespace {

// A run with the real clocks and generator, and the backend it shows on.
// The members go in the reverse of their order: the session before the
// backend that made its window.
struct Running {
  Running(Platform& platform, const WindowSettings& settings, const ShowOptions& options, const FormFactory& makeForm)
      : backend(platform.Connect(settings.caption, options)),
        session(*backend, settings, options, makeForm, {time, clock, random}) {}

  SteadyClock time;
  runtime::SystemClock clock;
  runtime::Generator random;
  std::unique_ptr<Backend> backend;
  Session session;
};

}  // namespace

int Backend::Drive(const std::function<std::optional<int>()>& step) {
  while (true) {
    if (const std::optional<int> status = step()) return *status;
  }
}

int Run(Platform& platform, const WindowSettings& settings, const ShowOptions& options, const FormFactory& makeForm) {
  const auto report = [&platform, caption = settings.caption](std::string_view line) {
    platform.ReportFatalError(caption, line);
  };
  // Shared with the loop's step: a browser goes on calling it after Run has
  // returned.
  std::shared_ptr<Running> running;
  const int status = runtime::RunHandler(
      settings.caption,
      [&] {
        if (options.settings) {
          platform.TellThereAreNoSettings(settings.caption, options.windowId);
        } else {
          running = std::make_shared<Running>(platform, settings, options, makeForm);
        }
        return 0;
      },
      report);
  if (!running) return status;
  return running->backend->Drive([running, report, caption = settings.caption] {
    std::optional<int> ended;
    const int failed = runtime::RunHandler(
        caption,
        [&] {
          ended = running->session.Step();
          return 0;
        },
        report);
    return failed != 0 ? std::optional<int>(failed) : ended;
  });
}

}  // namespace host
