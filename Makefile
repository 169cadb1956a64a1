# make run  — install what running needs, build both programs, start the
#             window
# make test — install the rest, build everything, run every test,
#             headless; then the core, the
#             command line and their tests again under ASan and UBSan (with
#             libFuzzer runs of a few minutes where clang is installed), and
#             the units of the byte searches once more with their portable
#             copy, the one processors without SSE2 or bit-count
#             instructions run; the tests that
#             start worker threads (the fault and growing-input tests too)
#             under ThreadSanitizer, as runs split their input over them;
#             last, the core,
#             the command line, the window program and their tests built for
#             Windows and run under wine, with the Windows packages checked
#             (the first run builds a static Qt for Windows: see
#             docs/windows.md)
# make fuzz — the libFuzzer runs of make test, each to its last input
#             (needs clang: make test installs it)
# make package — the two programs built for release, without the tests,
#             and packed as a Debian package
# make windows-package — the window program and the command line for
#             Windows, as a ZIP and an installer, and the command line alone
#             as a ZIP
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
PORTABLE_DIR ?= build-portable
THREAD_DIR ?= build-threads
WINDOWS_DIR ?= build-windows
WINDOWS_PACKAGE_DIR ?= build-windows-package
PACKAGE_DIR ?= build-package
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# The sanitizer builds keep line tables alone (-g1), what their reports need
# to name a file and line: full debug information made their compiles half as
# long again (49 s against 32 s for the conversion's tests under ASan).
LINE_TABLES := -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The window stays out of the sanitizer builds: Qt is not built with them.
SANITIZED := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LINE_TABLES) -DTOMREL32_BUILD_GUI=OFF -DTOMREL32_PORTABLE=OFF \
  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
# The builds the tests run in treat warnings as errors, and compile through
# ccache (installed with the test tools), whose cache outlives the build
# folders and the clone: a make test after the first, in a fresh clone too,
# compiles only what changed. Paths under the clone are hashed relative to
# it, and the compile folder is left out of the hash, so another clone's
# objects serve this one (their debug information names that clone's
# folder).
CHECKED := -DTOMREL32_WERROR=ON -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
CACHE_HOME := $(or $(XDG_CACHE_HOME),$(or $(HOME),$(shell getent passwd $$(id -u) | cut -d: -f6))/.cache)
export CCACHE_DIR ?= $(CACHE_HOME)/tomrel32/ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
JOBS ?= $(shell nproc)
# How a build of make test's shares the processors: -j $(JOBS) when built
# alone, none when make test builds the four Linux folders side by side and
# they take their jobs from its make (the lines are marked with + for that).
BUILD_JOBS ?= -j $(JOBS)
# A test without a time limit of its own fails after ten minutes.
CTEST := ctest --output-on-failure -j $(JOBS) -LE slow --timeout 600

# The builds' own lines only: cmake --build runs make below this one, which
# would otherwise name every folder it enters and leaves.
MAKEFLAGS += --no-print-directory

.PHONY: all deps run-deps package-deps build sanitized portable threads windows-qt-background windows-test test fuzz run package windows-package clean

all: build

# The packages of scripts/packages.txt: its [run] section alone for make run,
# [run] and [package] for make package, all of them for everything else.
run-deps:
	@scripts/install-deps.sh run

package-deps:
	@scripts/install-deps.sh package

deps:
	@scripts/install-deps.sh test

# Each build folder is configured again when this file changes, so that
# changed options reach folders configured before. The release build leaves
# the runs under each instruction set to the sanitized one, which repeats
# its checks with the sanitizers' besides.
RELEASE := -DCMAKE_BUILD_TYPE=Release $(CHECKED) -DTOMREL32_PER_SET_TESTS=OFF
$(BUILD_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(BUILD_DIR) $(RELEASE)

# A folder that make run set up gets its tests now.
build: deps $(BUILD_DIR)/CMakeCache.txt
	@grep -q '^TOMREL32_BUILD_TESTS:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD_DIR) $(RELEASE) -DTOMREL32_BUILD_TESTS=ON
	+cmake --build $(BUILD_DIR) $(BUILD_JOBS)

$(ASAN_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(ASAN_DIR) $(SANITIZED) $(CHECKED) -DTOMREL32_FUZZ_BOUNDED=ON

sanitized: deps $(ASAN_DIR)/CMakeCache.txt
	+cmake --build $(ASAN_DIR) $(BUILD_JOBS)

$(PORTABLE_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(PORTABLE_DIR) $(SANITIZED) $(CHECKED) -DTOMREL32_PORTABLE=ON

# The portable build differs from the sanitized one in the byte searches'
# copies alone: it builds and runs their units (label byte_searches).
PORTABLE_UNITS := test_conversion test_line_reader test_line_end_index test_document_values \
  replay_conversion replay_is_numeric
portable: deps $(PORTABLE_DIR)/CMakeCache.txt
	+cmake --build $(PORTABLE_DIR) $(BUILD_JOBS) --target $(PORTABLE_UNITS)

$(THREAD_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(THREAD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LINE_TABLES) -DTOMREL32_BUILD_GUI=OFF -DTOMREL32_PORTABLE=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" $(CHECKED)

# What ThreadSanitizer runs: scripts/threads-test.sh.
THREAD_TESTS := test_conversion test_file_layer test_faults tomrel32-convert cli_test_locales
threads: deps $(THREAD_DIR)/CMakeCache.txt
	+cmake --build $(THREAD_DIR) $(BUILD_JOBS) --target $(THREAD_TESTS)

# Building needs wine as well (test discovery runs the programs), so the
# script builds and tests in one wine session.
windows-test: deps
	scripts/windows-test.sh $(WINDOWS_DIR) $(CHECKED)

# The static Qt for Windows, the longest part of a first run, is built in
# the background at the lowest priority from the start, on what the Linux
# stages leave of the processors; stage 5 waits for it.
windows-qt-background: deps
	@scripts/windows-qt.sh --background

# The four Linux builds go side by side, sharing $(JOBS) jobs: one's
# configuration, code generators and links leave processors to the others'
# compiles. Each build's lines come together when it ends.
LINUX_BUILDS := build sanitized portable threads
test: deps windows-qt-background
	+@$(MAKE) -j $(JOBS) --output-sync=recurse BUILD_JOBS= $(LINUX_BUILDS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CTEST)
	cd $(ASAN_DIR) && $(CTEST)
	cd $(PORTABLE_DIR) && $(CTEST) -L byte_searches
	JOBS=$(JOBS) scripts/threads-test.sh $(THREAD_DIR)
	scripts/windows-test.sh $(WINDOWS_DIR) $(CHECKED)

# The libFuzzer runs of make test's sanitized build, each to its last input
# (make test stops them at a time budget).
fuzz: sanitized
	cd $(ASAN_DIR) && ctest --output-on-failure -L fuzz

# Only the programs, so none of the test tools is needed; a folder that
# make test set up keeps its tests.
run: run-deps
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DTOMREL32_WERROR=ON -DTOMREL32_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tomrel32 tomrel32-convert
	@scripts/run.sh $(BUILD_DIR)

# The Debian package, $(PACKAGE_DIR)/tomrel32_VERSION_ARCH.deb, from a
# release build of its own without the tests, so that it needs none of the
# test tools. (make test makes the package of its release build too, and
# checks and installs it: tests/package.)
$(PACKAGE_DIR)/CMakeCache.txt: Makefile | package-deps
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DTOMREL32_BUILD_TESTS=OFF

package: package-deps $(PACKAGE_DIR)/CMakeCache.txt
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB

# The Windows packages, without the tests (they need wine; make test runs
# them and checks these packages):
# $(WINDOWS_PACKAGE_DIR)/windows-packages/tomrel32-VERSION-win64.zip and
# tomrel32-VERSION-win64-setup.exe, and
# $(WINDOWS_PACKAGE_DIR)/tomrel32-convert-VERSION-win64.zip
windows-package: deps
	scripts/build-windows-gui.sh $(WINDOWS_PACKAGE_DIR)

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR) $(ASAN_DIR) $(PORTABLE_DIR) $(THREAD_DIR) $(WINDOWS_DIR) $(WINDOWS_PACKAGE_DIR)
