/*
 * Writes the line of a fatal error on standard error and can end the program at once after it; the
 * platform's default report uses the same writer.
 */
#include "host/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/platform.h"

namespace host {

void ReportOnStandardError(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void EndAtOnce(std::string_view caption, std::string_view reason) {
  ReportOnStandardError(std::string(caption) + ": " + std::string(reason));
  // _Exit runs no destructors or exit handlers, so the line is flushed before it.
  std::_Exit(1);
}

void Platform::ReportFatalError(std::string_view /*caption*/, std::string_view line) { ReportOnStandardError(line); }

void Platform::TellThereAreNoSettings(std::string_view caption, std::optional<uint64_t> /*owner*/) {
  std::printf("%.*s has no settings.\n", static_cast<int>(caption.size()), caption.data());
}

}  // namespace host
