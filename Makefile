# Set-up, build and test in two commands: `make run` and `make test`.
# Both install the Debian packages the project needs when they are missing.

PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build/$(PRESET)
PROGRAM := $(BUILD_DIR)/app/fractal-tree

PACKAGES := g++ cmake make pkg-config libsdl2-dev libsdl2-image-dev libwayland-dev wayland-protocols plasma-wayland-protocols libdecor-0-dev \
            libx11-dev libxdamage-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb \
            cage sway grim wtype xwayland weston libegl-mesa0 libgl1-mesa-dri libdecor-0-plugin-1-cairo libgif-dev \
            xscreensaver strace valgrind clang-format clang-tidy desktop-file-utils dpkg-dev file lintian appstream \
            devscripts dbus-bin libxss-dev mutter openbox i3-wm kwin-wayland kwin-style-breeze python3-dbus debootstrap
# The Windows build: Debian's mingw-w64, SDL2 and GoogleTest built from
# Debian's sources (cmake/cross-deps.sh), and Wine for its tests.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix xz-utils wine wine64 xdotool wixl msitools faketime
WINDOWS_DEPS ?= build/windows-deps
WINDOWS_PROGRAM := build/windows/app/fractal-tree.exe
WINDOWS_ICON := $(abspath $(BUILD_DIR))/tools/icons/fractal-tree.ico
# The web build: Debian's emscripten, GoogleTest built from Debian's sources
# (cmake/cross-deps.sh), Node.js for its unit tests, and Chromium and Firefox
# for the page's. Its emcc needs Debian's Node.js modules, whichever node runs it.
WEB_PACKAGES := emscripten nodejs chromium firefox-esr python3
# The build for 64-bit ARM Debian systems (a Raspberry Pi among them):
# Debian's cross compiler against Debian's own arm64 libraries, which
# multiarch installs beside the build machine's; qemu-user runs its tests.
ARM64_PACKAGES := g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libwayland-dev:arm64 libdecor-0-dev:arm64 libx11-dev:arm64 \
                  libxdamage-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
WEB_DEPS ?= build/web-deps
WEB_ENV := NODE_PATH=/usr/share/nodejs
EMSCRIPTEN_TOOLCHAIN := /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Added to every configure: -DBUILD_TESTING=OFF builds only what ships.
CONFIGURE_ARGS ?=
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
# Packages are reproducible: their files' times are the last commit's.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

.PHONY: run test check lint bench package build configure deps windows windows-test windows-deps web web-test web-deps \
        arm64 arm64-test arm64-deps debian13-test

run: build
	./$(PROGRAM)

# Long tests are left to `make check`.
test: build
	ctest --preset $(PRESET) --label-exclude long

# Every test built with AddressSanitizer and UndefinedBehaviorSanitizer, then
# the long checks: the program's memory under valgrind and over two minutes,
# and the packages, made again in a copy, the same byte for byte. The long
# checks run side by side: the two minutes of memory are mostly waiting.
check: build arm64 package
	cmake --preset asan $(CONFIGURE_ARGS)
	cmake --build --preset asan --parallel
	ctest --preset asan --label-exclude long
	ctest --preset $(PRESET) --label-regex long --parallel 3
	ctest --preset arm64 -R 'PackagePassesLintian|PackagedProgramIsHardened'

# The sources follow .clang-format, and clang-tidy's checks in .clang-tidy pass
# on every source the Linux build compiles (the Windows and web ones need
# their own headers), as its compilation database lists them, once the
# code generated from the Wayland protocols is there.
SOURCES = $(shell find runtime host tree anim app tools testing tests bench -name '*.cpp' -o -name '*.h')
lint: configure
	@clang-format --dry-run --Werror $(SOURCES)
	@cmake --build --preset $(PRESET) --target wayland-protocols >/dev/null
	@sed -n 's|^ *"file": "\(.*\.cpp\)",*$$|\1|p' $(BUILD_DIR)/compile_commands.json | sort -u | \
	  xargs -P $$(nproc) -n 1 clang-tidy -p $(BUILD_DIR) --quiet

# Debian packages of the program for amd64 and arm64, the Windows installer
# and a zip of the Windows program, and a zip of the page, in build/packages
# with their SHA-256 sums.
package: build windows web arm64
	cd $(BUILD_DIR) && cpack
	cd build/arm64 && cpack
	cd build/windows && cpack
	cd build/wasm && cpack
	rm -rf build/packages && mkdir -p build/packages
	cp $(BUILD_DIR)/fractal-tree_*.deb build/arm64/fractal-tree_*.deb build/windows/fractal-tree-*-win64.zip build/windows/fractal-tree-*-win64.msi \
	  build/wasm/fractal-tree-*-web.zip build/wasm/fractal-tree-*.tgz build/packages/
	cd build/packages && sha256sum fractal-tree_*.deb fractal-tree-*.msi fractal-tree-*.zip fractal-tree-*.tgz > SHA256SUMS

# fractal-tree.exe: one file that runs on a plain Windows. Its icon is drawn
# by the native build.
windows: windows-deps configure
	cmake --build --preset $(PRESET) --target icons
	cmake/cross-deps.sh $(WINDOWS_DEPS) cmake/mingw-w64-x86_64.cmake
	cmake --preset windows $(CONFIGURE_ARGS) -DFRACTAL_TREE_ICON=$(WINDOWS_ICON) -DCMAKE_FIND_ROOT_PATH=$(abspath $(WINDOWS_DEPS))/prefix
	cmake --build --preset windows --parallel

# The Windows build's unit tests under Wine, then the real program under Wine
# in the real-window tests of every build's program and of the Windows one,
# each on an Xvfb of its own; a test that does not apply skips itself.
WINE_WINDOW_TESTS := RealWindow.*:EveryScreen/*:OnWindows.*
windows-test: windows build
	ctest --preset windows
	WINEPREFIX=$(abspath build/windows/wine) wineserver -k || true
	xvfb-run -a sh -c 'FRACTAL_TREE_WINE_DISPLAY=$$DISPLAY cmake/wine-run build/windows/host/sdl/host_sdl_test.exe --gtest_filter=Video.*'
	WINEPREFIX=$(abspath build/windows/wine) wineserver -k || true
	WINEPREFIX=$(abspath build/windows/wine) WINEDEBUG=-all FRACTAL_TREE_UNDER_TEST=$(abspath $(WINDOWS_PROGRAM)) \
	  FRACTAL_TREE_PREVIEW_STAND_IN=$(abspath build/windows/tests/preview-stand-in.exe) \
	  FRACTAL_TREE_INSTALLER="$$(ls $(abspath build/windows)/fractal-tree-*-win64.msi)" \
	  ./$(BUILD_DIR)/tests/window_test --gtest_filter='$(WINE_WINDOW_TESTS)'
	WINEPREFIX=$(abspath build/windows/wine) wineserver -k || true

# build/web: the page, the element <fractal-tree> it shows (fractal-tree.mjs),
# fractal-tree.js and .wasm, and the favicon, for any static web server; and
# the element as an npm package in build/wasm. Its icon is drawn by the
# native build.
web: web-deps configure
	cmake --build --preset $(PRESET) --target icons
	$(WEB_ENV) cmake/cross-deps.sh --without-sdl $(WEB_DEPS) $(EMSCRIPTEN_TOOLCHAIN) -fwasm-exceptions
	$(WEB_ENV) cmake --preset web $(CONFIGURE_ARGS) -DFRACTAL_TREE_FAVICON=$(abspath $(BUILD_DIR))/tools/icons/32.png \
	  -DCMAKE_FIND_ROOT_PATH=$(abspath $(WEB_DEPS))/prefix
	$(WEB_ENV) cmake --build --preset web --parallel

# The unit tests compiled to WebAssembly, under Node.js; then the page in
# headless Chromium, and the npm package as web developers' tools take it:
# TypeScript, React's types and three bundlers, from the npm registry once,
# kept with the web's dependencies.
NPM_TOOLS := $(WEB_DEPS)/npm-tools
NPM_TOOL_VERSIONS := typescript@5.9 @types/react@19 vite@7 webpack@5 webpack-cli@6 esbuild@0.25
web-test: web build
	$(WEB_ENV) ctest --preset web
	@[ "$$(cat $(NPM_TOOLS)/versions 2>/dev/null)" = "$(NPM_TOOL_VERSIONS)" ] || { rm -rf $(NPM_TOOLS) && \
	  npm install --prefix $(NPM_TOOLS) --no-audit --no-fund --silent $(NPM_TOOL_VERSIONS) && \
	  echo "$(NPM_TOOL_VERSIONS)" > $(NPM_TOOLS)/versions; } || echo "the npm registry did not answer: the tools' tests skip"
	FRACTAL_TREE_WEB_DIR=$(abspath build/web) FRACTAL_TREE_NPM_PACKAGE=$(abspath $(wildcard build/wasm/fractal-tree-*.tgz)) \
	  FRACTAL_TREE_NPM_TOOLS=$(abspath $(NPM_TOOLS)) ./$(BUILD_DIR)/tests/web_test

# The program and its package for arm64; the native build draws the icons.
arm64: arm64-deps configure
	cmake --build --preset $(PRESET) --target icons
	cmake --preset arm64 $(CONFIGURE_ARGS) -DFRACTAL_TREE_ICON_DIR=$(abspath $(BUILD_DIR))/tools/icons
	cmake --build --preset arm64 --parallel

# The arm64 unit tests under qemu-user, then the arm64 program in the
# real-window tests of every build's program, on an Xvfb of their own.
ARM64_WINDOW_TESTS := RealWindow.*:EveryScreen/*
arm64-test: arm64 build
	ctest --preset arm64 --label-exclude long
	FRACTAL_TREE_UNDER_TEST=$(abspath build/arm64/app/fractal-tree) FRACTAL_TREE_EMULATOR=qemu-aarch64 \
	  ./$(BUILD_DIR)/tests/window_test --gtest_filter='$(ARM64_WINDOW_TESTS)'

# The Debian package in a Debian 13 tree of its own, made once with
# debootstrap and kept: the real-window tests and sway's run the installed
# program there, under the tree's own X server and sway.
DEBIAN13_TREE ?= build/debian-13
debian13-test: build
	cd $(BUILD_DIR) && cpack -G DEB >/dev/null
	cmake/debian-tree.sh $(DEBIAN13_TREE) trixie $(BUILD_DIR)/fractal-tree_*.deb sh -c ' \
	  export FRACTAL_TREE_UNDER_TEST=/usr/bin/fractal-tree; \
	  ./$(BUILD_DIR)/tests/window_test --gtest_filter="$(ARM64_WINDOW_TESTS)" && \
	  ./$(BUILD_DIR)/tests/wayland_test --gtest_filter="Scales/Sway.*"'

bench: build
	./$(BUILD_DIR)/bench/fractal-tree-bench

build: configure
	cmake --build --preset $(PRESET) --parallel

configure: deps
	cmake --preset $(PRESET) $(CONFIGURE_ARGS)

deps:
	@$(call install-missing,$(PACKAGES))

windows-deps:
	@$(call install-missing,$(PACKAGES) $(WINDOWS_PACKAGES))

web-deps:
	@$(call install-missing,$(PACKAGES) $(WEB_PACKAGES))

arm64-deps:
	@dpkg --print-foreign-architectures | grep -qx arm64 || $(SUDO) dpkg --add-architecture arm64
	@$(call install-missing,$(PACKAGES) $(ARM64_PACKAGES))

define install-missing
missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef
