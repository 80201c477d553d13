/*
 * Checks that CheckSdl passes a success through and turns a failed status or a null object into a
 * host error naming the action and SDL's own reason, never one left by an earlier call.
 */
#include "host/sdl/check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CheckSdl, FailuresSayWhatFailedAndWhyNeverAnOlderReason) {
  struct Case {
    const char* name;
    int (*call)();
    const char* message;  // empty for success
  };
  // SDL_SetError returns -1, so the second case both sets a reason and reports a failure.
  const Case cases[] = {
      {"success", [] { return 0; }, ""},
      {"with a reason", [] { return SDL_SetError("the server went away"); }, "doing it: the server went away"},
      {"without a reason", [] { return -1; }, "doing it: no reason given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before every case so that, with CheckSdl clearing it, none of the expected messages can
    // contain it.
    SDL_SetError("an older failure");
    std::string message;
    try {
      host::sdl::CheckSdl("doing it", c.call);
    } catch (const runtime::Error& error) {
      EXPECT_EQ(error.kind(), runtime::ErrorKind::Host);
      message = error.what();
    }
    EXPECT_EQ(message, c.message);
  }
  SDL_SetError("an older failure");
  EXPECT_THROW(host::sdl::CheckSdl("finding it", [] { return static_cast<SDL_Window*>(nullptr); }), runtime::Error);
}

}  // namespace
