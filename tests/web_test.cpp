// The page in a real browser: Debian's Chromium, headless, driven over the
// DevTools protocol in real time, on a web server on 127.0.0.1 that the test
// starts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/scale.h"
#include "testing/bidi.h"
#include "testing/devtools.h"
#include "testing/pixels.h"
#include "testing/unprivileged.h"
#include "testing/x_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kWidth = pixels::kPictureWidth, kHeight = pixels::kPictureHeight;  // the canvas, in CSS pixels
constexpr int kFirstFramePixels = 400;  // more than the first frame, a single line, has

// Run by the page before its own scripts: each canvas counts the pictures
// put on it; and, asked to, keeps the first and drops every later one, so
// that a screenshot taken at leisure shows the first frame as the browser
// shows it.
constexpr const char* kCountFrames = R"(
  const transfer = HTMLCanvasElement.prototype.transferControlToOffscreen;
  HTMLCanvasElement.prototype.transferControlToOffscreen = function () {
    this.offscreen = transfer.call(this);
    this.offscreen.element = this;
    return this.offscreen;
  };
  const put = OffscreenCanvasRenderingContext2D.prototype.putImageData;
  OffscreenCanvasRenderingContext2D.prototype.putImageData = function (...picture) {
    const canvas = this.canvas.element;
    canvas.frames = (canvas.frames ?? 0) + 1;
    if (canvas.frames === 1 || !window.keepFirstFrame) put.apply(this, picture);
  };
)";
constexpr const char* kKeepFirstFrame = "window.keepFirstFrame = true;";

// The nth <fractal-tree> of the page, in JavaScript.
std::string Tree(int n) { return "document.querySelectorAll('fractal-tree')[" + std::to_string(n) + "]"; }
std::string Frames(int n) { return "(" + Tree(n) + ".shadowRoot.querySelector('canvas').frames ?? 0)"; }

class Page : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* page = std::getenv("FRACTAL_TREE_WEB_DIR");
    if (!page) GTEST_SKIP() << "FRACTAL_TREE_WEB_DIR names no page: make web-test runs this";
    for (const char* tool : {"chromium", "python3"}) {
      if (!xsession::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    server_.emplace(page);
    ASSERT_TRUE(server_->Serving()) << server_->Errors();
  }

  // The page, in a tab of the size given in CSS pixels of a browser of the
  // device pixel ratio given, its trees' frames counted.
  devtools::Page Open(int width, int height, double ratio = 1, const std::string& script = "",
                      const devtools::Json& media = devtools::Json::array()) {
    browser_.reset();
    browser_.emplace(profile_.path() / "profile",
                     std::vector<std::string>{"--force-device-scale-factor=" + std::to_string(ratio)});
    return browser_->Open(server_->Address("/"), width, height, kCountFrames + script, media);
  }

  std::unique_ptr<host::SoftwareSurface> Screenshot(devtools::Page& page) {
    return page.Screenshot(profile_.path() / "shot.png");
  }

  // The picture of the nth tree in a screenshot, at the page's device pixel ratio.
  std::unique_ptr<host::SoftwareSurface> TreeShown(devtools::Page& page, int n) {
    const devtools::Json box = page.Evaluate("(({x, y, width, height}) => [x, y, width, height])(" + Tree(n) +
                                             ".getBoundingClientRect()).map((v) => Math.round(v * devicePixelRatio))");
    return pixels::Part(*Screenshot(page), box[0], box[1], box[2], box[3]);
  }

  unprivileged::Folder profile_;
  std::optional<devtools::Server> server_;
  std::optional<devtools::Browser> browser_;
};

// At every device pixel ratio the canvas holds the picture at the ratio
// rounded to a whole scale, one canvas pixel to a device pixel: the
// screenshot is the first frame exactly, in whole blocks.
TEST_F(Page, IsTitledAndShowsTheFirstFrameExactlyAtEveryDevicePixelRatio) {
  for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    SCOPED_TRACE(ratio);
    auto page = Open(600, 600, ratio, kKeepFirstFrame);
    EXPECT_EQ(page.Evaluate("document.title"), "Fractal Tree");
    ASSERT_TRUE(page.WaitFor(Frames(0) + " > 0"));
    const int scale = runtime::WholeScale(ratio);
    const auto expected = pixels::FirstFrameShown(kWidth * scale, kHeight * scale, {scale, 0, 0});
    EXPECT_EQ(pixels::PixelsUnlike(*TreeShown(page, 0), *expected), 0);
  }
}

// Two trees on one page, each its own program: a click pauses one, its
// picture holding while the other moves; a second click resumes it; Tab then
// Space pauses; a tree moved goes on; a tree taken out of the page ends, and
// nothing is left of it.
TEST_F(Page, TreesPauseOnAClickOrAKeyEachOnItsOwnAndStopWhenRemoved) {
  auto page = Open(800, 450);
  page.Evaluate("document.body.append(document.createElement('fractal-tree'))");
  ASSERT_TRUE(page.WaitFor(Frames(0) + " > 3 && " + Frames(1) + " > 3"));
  const auto center = [&](int n) {
    return page.Evaluate("(({x, y, width, height}) => [x + width / 2, y + height / 2])(" + Tree(n) +
                         ".getBoundingClientRect())");
  };
  const auto click = [&](int n) {
    const auto at = center(n);
    for (const char* type : {"mousePressed", "mouseReleased"}) {
      page.Call("Input.dispatchMouseEvent",
                {{"type", type}, {"x", at[0]}, {"y", at[1]}, {"button", "left"}, {"clickCount", 1}});
    }
  };
  const auto press = [&](const char* key, const char* code, int keyCode) {
    for (const char* type : {"keyDown", "keyUp"}) {
      page.Call("Input.dispatchKeyEvent",
                {{"type", type}, {"key", key}, {"code", code}, {"windowsVirtualKeyCode", keyCode}});
    }
  };
  // Whether, over half a second, the nth tree's picture changes and it draws.
  const auto moves = [&](int n) {
    const auto before = TreeShown(page, n);
    const int frames = page.Evaluate(Frames(n));
    std::this_thread::sleep_for(500ms);
    const bool drew = page.Evaluate(Frames(n)) > frames;
    EXPECT_EQ(drew, pixels::All(*before) != pixels::All(*TreeShown(page, n))) << "tree " << n;
    return drew;
  };

  click(0);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".paused"), true);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".getAttribute('aria-pressed')"), "true");
  EXPECT_FALSE(moves(0));
  EXPECT_TRUE(moves(1));
  click(0);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".getAttribute('aria-pressed')"), "false");
  EXPECT_TRUE(moves(0));

  // Tab goes on from the tree clicked to the next.
  press("Tab", "Tab", 9);
  EXPECT_EQ(page.Evaluate("document.activeElement === " + Tree(1)), true);
  EXPECT_EQ(page.Evaluate(Tree(1) + ".getAttribute('role') + ': ' + " + Tree(1) + ".getAttribute('aria-label')"),
            "button: Pause the animated fractal tree");
  press(" ", "Space", 32);
  EXPECT_EQ(page.Evaluate(Tree(1) + ".paused"), true);
  EXPECT_FALSE(moves(1));
  press("Enter", "Enter", 13);
  EXPECT_TRUE(moves(1));

  // Moved within the page, a tree goes on with the frames it had.
  const int frames = page.Evaluate(Frames(1));
  page.Evaluate("document.body.prepend(" + Tree(1) + ")");
  EXPECT_TRUE(moves(0)) << "the tree moved stopped";
  EXPECT_GT(page.Evaluate(Frames(0)), frames) << "the tree moved started again";

  // Taken out of the page, a tree ends: nothing of it is left to tick or to
  // listen, and so nothing keeps it.
  page.Evaluate("window.removed = new WeakRef(" + Tree(0) + "); " + Tree(0) + ".remove()");
  EXPECT_TRUE(moves(0)) << "the tree left on the page stopped";
  page.Call("HeapProfiler.collectGarbage");
  EXPECT_EQ(page.Evaluate("window.removed.deref() === undefined"), true) << "the tree taken out is still alive";

  // A second copy of the module, as two copies of the package give, leaves
  // the element as it was.
  EXPECT_EQ(page.Evaluate("import('./fractal-tree.mjs?copy').then(() => customElements.get('fractal-tree') === " +
                          Tree(0) + ".constructor)"),
            true);
}

// A reader who asked for less motion sees a still tree, opened out, paused;
// it moves once resumed.
TEST_F(Page, WithLessMotionTheTreeStartsStillAndOpenedOut) {
  auto page = Open(600, 600, 1, "", {{{"name", "prefers-reduced-motion"}, {"value", "reduce"}}});
  ASSERT_TRUE(page.WaitFor(Frames(0) + " > 0"));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(page.Evaluate(Frames(0)), 1);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".paused"), true);
  EXPECT_GT(pixels::CountTreePixels(*TreeShown(page, 0)), kFirstFramePixels) << "the still tree is a single line";

  // Zoomed to twice the ratio, the canvas follows, and shows the still tree again.
  page.Call("Emulation.setDeviceMetricsOverride",
            {{"width", 500}, {"height", 500}, {"deviceScaleFactor", 2}, {"mobile", false}});
  ASSERT_TRUE(page.WaitFor(Tree(0) + ".shadowRoot.querySelector('canvas').offscreen.width === 684"));
  std::this_thread::sleep_for(200ms);
  EXPECT_GT(pixels::CountTreePixels(*TreeShown(page, 0)), 4 * kFirstFramePixels);
  page.Evaluate(Tree(0) + ".paused = false");
  EXPECT_TRUE(page.WaitFor(Frames(0) + " > 3"));
}

// The npm package, installed offline into a folder of its own, shows the
// tree from a page there.
TEST_F(Page, TheNpmPackageInstallsOfflineAndShowsTheTree) {
  const char* package = std::getenv("FRACTAL_TREE_NPM_PACKAGE");
  if (!package || !*package) GTEST_SKIP() << "FRACTAL_TREE_NPM_PACKAGE names no package: make web-test gives it";
  if (!xsession::OnPath("npm")) GTEST_SKIP() << "npm is not installed";
  const unprivileged::Folder site;
  xsession::Process install(
      {"sh", "-c",
       "cd '" + site.path().string() + "' && npm install --offline --no-audit --no-fund '" + package + "' >/dev/null"},
      std::nullopt);
  ASSERT_EQ(install.Wait(120s), 0) << install.Errors();
  std::ofstream(site.path() / "index.html")
      << "<!DOCTYPE html><title>A page of its own</title>\n"
         "<script type=\"module\" src=\"node_modules/fractal-tree/fractal-tree.mjs\"></script>\n"
         "<fractal-tree></fractal-tree>\n";
  server_.emplace(site.path().string());
  browser_.emplace(profile_.path() / "profile");
  auto page = browser_->Open(server_->Address("/"), 600, 600, kCountFrames);
  EXPECT_TRUE(page.WaitFor(Frames(0) + " > 3"));
}

// Where the program cannot be fetched, the element tells the page with an
// error event, shows its children in the tree's place, and matches
// :state(failed).
TEST_F(Page, AProgramThatCannotBeFetchedShowsTheFallbackAndTellsThePage) {
  const unprivileged::Folder site;
  for (const char* file : {"fractal-tree.mjs", "fractal-tree.js"}) {
    std::filesystem::copy_file(std::filesystem::path(std::getenv("FRACTAL_TREE_WEB_DIR")) / file, site.path() / file);
  }
  std::ofstream(site.path() / "index.html")
      << "<!DOCTYPE html><title>No program</title>\n"
         "<script type=\"module\" src=\"fractal-tree.mjs\"></script>\n"
         "<fractal-tree><span>No tree here.</span></fractal-tree><fractal-tree></fractal-tree>\n"
         "<script>for (const tree of document.querySelectorAll('fractal-tree'))\n"
         "  tree.addEventListener('error', (event) => { tree.told = event.message; });</script>\n";
  server_.emplace(site.path().string());
  browser_.emplace(profile_.path() / "profile");
  auto page = browser_->Open(server_->Address("/"), 600, 900);
  ASSERT_TRUE(page.WaitFor(Tree(1) + ".told !== undefined")) << "no error event";
  EXPECT_NE(page.Evaluate(Tree(0) + ".told").get<std::string>().find("404"), std::string::npos);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".matches(':state(failed)')"), true);
  EXPECT_EQ(page.Evaluate("getComputedStyle(" + Tree(0) + ".shadowRoot.querySelector('canvas')).display"), "none");
  EXPECT_GT(page.Evaluate(Tree(0) + ".querySelector('span').getBoundingClientRect().height"), 0);
  EXPECT_EQ(page.Evaluate(Tree(1) + ".shadowRoot.querySelector('slot').assignedNodes().length"), 0);
  EXPECT_GT(page.Evaluate(Tree(1) + ".shadowRoot.querySelector('.fallback').getBoundingClientRect().height"), 0)
      << "no line of text in the tree's place";
}

// A web developer's folder: the npm package installed offline, beside the
// tools make web-test keeps (TypeScript, React's types, Vite, webpack and
// esbuild).
class Toolchain : public Page {
 protected:
  void SetUp() override {
    Page::SetUp();
    if (IsSkipped()) return;
    const char* package = std::getenv("FRACTAL_TREE_NPM_PACKAGE");
    const char* tools = std::getenv("FRACTAL_TREE_NPM_TOOLS");
    if (!package || !*package) GTEST_SKIP() << "FRACTAL_TREE_NPM_PACKAGE names no package: make web-test gives it";
    if (!tools || !fs::exists(fs::path(tools) / "node_modules" / ".bin" / "tsc")) {
      GTEST_SKIP() << "no web developers' tools: make web-test installs them from the npm registry";
    }
    tools_ = fs::path(tools) / "node_modules";
    std::string errors;
    ASSERT_EQ(Run(std::string("npm install --offline --no-audit --no-fund '") + package + "' >/dev/null", errors), 0)
        << errors;
    fs::create_directory_symlink(tools_ / "@types", site_.path() / "node_modules" / "@types");
  }

  // Runs a command in the folder, the tools on its path; its status.
  int Run(const std::string& command, std::string& errors) {
    xsession::Process run({"sh", "-c",
                           "cd '" + site_.path().string() + "' && PATH='" + (tools_ / ".bin").string() + "':$PATH && " +
                               command + " 1>&2"},
                          std::nullopt);
    const std::optional<int> status = run.Wait(180s);
    errors = run.Errors();
    return status.value_or(-1);
  }

  void Write(const std::string& name, const std::string& text) { std::ofstream(site_.path() / name) << text; }

  unprivileged::Folder site_;
  fs::path tools_;
};

// TypeScript, as strict as it goes, knows the element, its module and its
// tag, from the package's own types; and React 19's JSX knows its tag.
TEST_F(Toolchain, TypeScriptKnowsTheElementInAModuleAndInReactsJsx) {
  Write("page.mts",
        "import * as ft from 'fractal-tree';\n"
        "document.createElement('fractal-tree').paused = true;\n"
        "const tree: ft.FractalTreeElement = document.createElement('fractal-tree');\n"
        "tree.addEventListener('error', (event) => event.message);\n"
        "ft.setProgramUrl('/fractal-tree.wasm');\n");
  Write("tree.tsx",
        "import type {} from 'fractal-tree/react';\n"
        "export const Tree = () => <fractal-tree paused />;\n");
  std::string errors;
  EXPECT_EQ(Run("tsc --strict --noEmit --module nodenext --moduleResolution nodenext --target es2022 "
                "--lib es2022,dom --jsx react-jsx page.mts tree.tsx",
                errors),
            0)
      << errors;
}

struct BundlerRun {
  const char* name;
  const char* main;   // the page's script
  const char* build;  // into dist
  // The page: the bundler's entry in the folder, or written beside what it
  // made.
  const char* page;
  bool pageIsTheEntry;
};

void PrintTo(const BundlerRun& run, std::ostream* out) { *out << run.name; }

class Bundlers : public Toolchain, public ::testing::WithParamInterface<BundlerRun> {};

// Every bundler makes a page of the package that shows the swaying tree, as
// the package's README says; nothing it made names a place of the machine
// it ran on.
TEST_P(Bundlers, MakeAPageThatShowsTheTree) {
  const BundlerRun& run = GetParam();
  Write("main.js", run.main);
  if (run.pageIsTheEntry) Write("index.html", run.page);
  std::string errors;
  ASSERT_EQ(Run(run.build, errors), 0) << errors;
  const fs::path made = site_.path() / "dist";
  if (!run.pageIsTheEntry) std::ofstream(made / "index.html") << run.page;
  for (const auto& entry : fs::recursive_directory_iterator(made)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".wasm") continue;
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    EXPECT_EQ(text.str().find(site_.path().string()), std::string::npos) << entry.path() << " names the folder";
    EXPECT_EQ(text.str().find("file://"), std::string::npos) << entry.path() << " names a file";
  }
  server_.emplace(made.string());
  browser_.emplace(profile_.path() / "profile");
  auto page = browser_->Open(server_->Address("/"), 600, 600, kCountFrames);
  EXPECT_TRUE(page.WaitFor(Frames(0) + " > 3")) << "no tree moves";
}

constexpr const char* kModulePage =
    "<!DOCTYPE html><title>Bundled</title><script type=\"module\" src=\"./main.js\"></script>"
    "<fractal-tree></fractal-tree>\n";

INSTANTIATE_TEST_SUITE_P(
    Web, Bundlers,
    ::testing::Values(BundlerRun{"Vite", "import 'fractal-tree';\n", "vite build --logLevel error", kModulePage, true},
                      BundlerRun{"Webpack", "import 'fractal-tree';\n",
                                 "webpack --mode production --entry ./main.js --output-path dist --no-stats",
                                 "<!DOCTYPE html><title>Bundled</title><script src=\"main.js\"></script>"
                                 "<fractal-tree></fractal-tree>\n",
                                 false},
                      // As the package's README says for esbuild.
                      BundlerRun{
                          "Esbuild",
                          "import { setProgramUrl } from 'fractal-tree';\n"
                          "import programUrl from 'fractal-tree/fractal-tree.wasm';\n"
                          "setProgramUrl(programUrl);\n",
                          "esbuild main.js --bundle --format=esm --outdir=dist --loader:.wasm=file --log-level=error",
                          kModulePage, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The page in a second engine: Debian's Firefox ESR, headless, over
// WebDriver BiDi.
class InFirefox : public Page {
 protected:
  void SetUp() override {
    Page::SetUp();
    if (IsSkipped()) return;
    if (!xsession::OnPath("firefox-esr")) GTEST_SKIP() << "firefox-esr is not installed";
  }

  bidi::Firefox& Open(int width, int height, double ratio, const std::string& script, bool lessMotion = false) {
    firefox_.reset();
    fs::remove_all(profile_.path() / "firefox");
    firefox_ = std::make_unique<bidi::Firefox>(profile_.path() / "firefox", lessMotion);
    firefox_->Open(server_->Address("/"), width, height, ratio, kCountFrames + script);
    return *firefox_;
  }

  std::unique_ptr<host::SoftwareSurface> TreeShown(int n) {
    const devtools::Json box =
        firefox_->Evaluate("(({x, y, width, height}) => [x, y, width, height])(" + Tree(n) +
                           ".getBoundingClientRect()).map((v) => Math.round(v * devicePixelRatio))");
    return pixels::Part(*firefox_->Screenshot(profile_.path() / "shot.png"), box[0], box[1], box[2], box[3]);
  }

  std::unique_ptr<bidi::Firefox> firefox_;
};

// The first frame exactly, at the ratio rounded to a whole scale, one canvas
// pixel to a device pixel.
TEST_F(InFirefox, ShowsTheFirstFrameExactly) {
  for (const double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    bidi::Firefox& page = Open(600, 600, ratio, kKeepFirstFrame);
    EXPECT_EQ(page.Evaluate("document.title"), "Fractal Tree");
    ASSERT_TRUE(page.WaitFor(Frames(0) + " > 0"));
    const int scale = runtime::WholeScale(ratio);
    const auto expected = pixels::FirstFrameShown(kWidth * scale, kHeight * scale, {scale, 0, 0});
    EXPECT_EQ(pixels::PixelsUnlike(*TreeShown(0), *expected), 0);
  }
}

// The tree sways; a click pauses it and holds its picture, a key resumes it.
TEST_F(InFirefox, TheTreeSwaysAndAClickOrAKeyPausesIt) {
  bidi::Firefox& page = Open(800, 450, 1, "");
  ASSERT_TRUE(page.WaitFor(Frames(0) + " > 3"));
  const auto moves = [&] {
    const auto before = TreeShown(0);
    const int frames = page.Evaluate(Frames(0));
    std::this_thread::sleep_for(500ms);
    const bool drew = page.Evaluate(Frames(0)) > frames;
    EXPECT_EQ(drew, pixels::All(*before) != pixels::All(*TreeShown(0)));
    return drew;
  };
  EXPECT_TRUE(moves());
  const devtools::Json center = page.Evaluate("(({x, y, width, height}) => [x + width / 2, y + height / 2])(" +
                                              Tree(0) + ".getBoundingClientRect())");
  page.Click(center[0], center[1]);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".paused"), true);
  EXPECT_FALSE(moves());
  page.Press(" ");
  EXPECT_EQ(page.Evaluate(Tree(0) + ".paused"), false);
  EXPECT_TRUE(moves());
}

// A reader who asked for less motion sees a still tree, opened out, paused.
TEST_F(InFirefox, WithLessMotionTheTreeStartsStillAndOpenedOut) {
  bidi::Firefox& page = Open(600, 600, 1, "", true);
  ASSERT_TRUE(page.WaitFor(Frames(0) + " > 0"));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(page.Evaluate(Frames(0)), 1);
  EXPECT_EQ(page.Evaluate(Tree(0) + ".paused"), true);
  EXPECT_GT(pixels::CountTreePixels(*TreeShown(0)), kFirstFramePixels) << "the still tree is a single line";
}

}  // namespace
