#include "app/platform.h"
#include "host/web/backend.h"

namespace {

class WebPlatform final : public host::Platform {
 public:
  std::unique_ptr<host::Backend> Connect(std::string_view /*caption*/, const host::ShowOptions& /*options*/) override {
    return host::web::Connect();
  }

  // The line shows in the page, where the picture was.
  void ReportFatalError(std::string_view /*caption*/, std::string_view line) override {
    host::web::ReportInThePage(line);
  }

  // A page is never asked for its settings.
  void TellThereAreNoSettings(std::string_view /*caption*/, std::optional<uint64_t> /*owner*/) override {}
};

}  // namespace

std::unique_ptr<host::Platform> MakePlatform() { return std::make_unique<WebPlatform>(); }

void ReachConsole() {}
