/*
 * Measures what the built web page costs: the size of its script and WebAssembly, both as is and
 * gzipped, and Chromium's processor share while it shows the page. Each share comes from a
 * separate headless browser run and has the blank page's share taken off. A missing tool or a
 * missing built page leaves only a reason in skipped.
 */
#include "bench/page_bench.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "testing/devtools.h"
#include "testing/unprivileged.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kWarmUp = 3s;

// Chromium's share of one core while it shows the address given.
double BrowserPercent(const std::string& address, double ratio, std::chrono::seconds measured) {
  const unprivileged::Folder profile;
  devtools::Browser browser(profile.path(), {"--force-device-scale-factor=" + std::to_string(ratio)});
  browser.Open(address, 600, 600);
  std::this_thread::sleep_for(kWarmUp);
  const double before = browser.CpuSeconds();
  std::this_thread::sleep_for(measured);
  // The warm-up's time is left out. For example, 0.9 s of processor time over 15 s gives 6 %.
  return 100.0 * (browser.CpuSeconds() - before) / std::chrono::duration<double>(measured).count();
}

// A file's size as it is and gzipped, in bytes.
std::pair<double, double> Sizes(const std::filesystem::path& file) {
  double gzipped = 0;
  // If popen fails or wc prints no number, the gzipped size stays 0.
  if (FILE* pipe = popen(("gzip -9c '" + file.string() + "' | wc -c").c_str(), "r")) {
    if (std::fscanf(pipe, "%lf", &gzipped) != 1) gzipped = 0;
    pclose(pipe);
  }
  return {static_cast<double>(std::filesystem::file_size(file)), gzipped};
}

}  // namespace

PageCosts MeasurePages(std::chrono::seconds measured) {
  PageCosts costs;
  const char* chosen = std::getenv("FRACTAL_TREE_WEB_DIR");
  const std::filesystem::path page = chosen ? chosen : FRACTAL_TREE_SOURCE_DIR "/build/web";
  for (const char* tool : {"chromium", "python3"}) {
    // A later missing tool overwrites the reason, and a missing index.html overwrites both.
    if (!xsession::OnPath(tool)) costs.skipped = std::string(tool) + " is not installed";
  }
  if (!std::filesystem::exists(page / "index.html")) costs.skipped = "no page in " + page.string() + ": make web";
  if (!costs.skipped.empty()) return costs;
  for (const char* file : {"fractal-tree.js", "fractal-tree.wasm"}) {
    const auto [raw, gzipped] = Sizes(page / file);
    // Bytes divided by 1024, summed over both files.
    costs.programKb += raw / 1024;
    costs.programGzippedKb += gzipped / 1024;
  }

  devtools::Server pageServer(page.string());
  devtools::Server referenceServer(FRACTAL_TREE_SOURCE_DIR "/bench/web");
  costs.blankPercent = BrowserPercent("about:blank", 1, measured);
  // The blank run is measured first, so its share can be taken off each of the three page runs
  // that follow.
  costs.pagePercent = BrowserPercent(pageServer.Address("/"), 1, measured) - costs.blankPercent;
  costs.referencePercent =
      BrowserPercent(referenceServer.Address("/plain-tree.html"), 1, measured) - costs.blankPercent;
  costs.pageAtScale2Percent = BrowserPercent(pageServer.Address("/"), 2, measured) - costs.blankPercent;
  return costs;
}
