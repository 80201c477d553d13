#pragma once

#include <string_view>

namespace host {

// Writes the line that tells of the error ending the program on standard
// error.
void ReportOnStandardError(std::string_view line);

// Ends the program at once with status 1, after telling why on standard
// error in one line, "caption: reason": for a failure noticed where the
// toolkit must not be returned to, as the connection to the display lost.
[[noreturn]] void EndAtOnce(std::string_view caption, std::string_view reason);

}  // namespace host
