# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The two front doors: `make run` and `make test`. Each installs what it needs (and no more),
# configures and builds first; every build is a preset of CMakePresets.json.
JOBS ?= $(shell nproc)
# The builds below are CMake's own makes: their directory changes are noise here.
MAKEFLAGS += --no-print-directory

BUILD_DIR := build
HEADLESS_DIR := build-headless
WEB_DIR := build-web

.PHONY: all run test check asan fuzz fuzz-bytes bench format format-check clean web web-run web-bench web-storm \
        install package native-generators windows windows-package release reproducible-check

all: run-build

# The desktop program alone: its packages, its target.
.PHONY: run-build
run-build:
	@scripts/install-deps run
	@cmake --preset program >/dev/null
	@cmake --build --preset program -j $(JOBS)

run: run-build
	@$(BUILD_DIR)/bin/telvardiquosmena

# `make install` (PREFIX, and DESTDIR for a staging root) and `make package`, the Debian
# package $(BUILD_DIR)/telvardiquosmena_<version>_amd64.deb.
PREFIX ?= /usr/local

install: run-build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The package's modes come from the umask: 022, as dpkg-buildpackage sets it.
package: run-build
	@umask 022 && cmake --build $(BUILD_DIR) --target package

# Every artefact of a release into dist/ with SHA256SUMS (scripts/release): the .deb, the
# Windows .zip and installer, the site and the sources as archives.
release:
	@scripts/install-deps release
	@JOBS=$(JOBS) scripts/release dist

# Two release builds of the last commit in two folders, compared file by file.
reproducible-check:
	@scripts/install-deps release
	@JOBS=$(JOBS) scripts/reproducible-check

# Everything: the program, its tests and benchmarks, the page; then every test.
test:
	@scripts/install-deps test
	@cmake --preset release -DTVQ_WEB_DIR=$(abspath $(WEB_DIR)) >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@$(MAKE) web-build
	@$(MAKE) windows-test-build
	@$(MAKE) headless-build
	@ctest --preset release -j $(JOBS)
	@ctest --preset headless -j $(JOBS)

# The lean tests, for a machine without browsers or Wine: the headless host (built with
# TVQ_HOST=headless, in $(HEADLESS_DIR)) and the machine, logic and device tests every host
# shares.
check:
	@scripts/install-deps check
	@$(MAKE) headless-build
	@ctest --preset headless -j $(JOBS)

.PHONY: headless-build
headless-build:
	@cmake --preset headless >/dev/null
	@cmake --build --preset headless -j $(JOBS)

# The page: $(WEB_DIR)/site/ is the whole site. The generators come from the native build,
# configured as it stands (or as the program alone).
web:
	@scripts/install-deps web
	@$(MAKE) web-build

.PHONY: web-build
web-build: native-generators
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The program for Windows: build-windows/telvardiquosmena.exe, cross-built with mingw-w64;
# `make windows-package` adds the .zip and the per-user installer beside it.
WINDOWS_DIR := build-windows

windows:
	@scripts/install-deps windows
	@$(MAKE) windows-build

windows-package:
	@scripts/install-deps windows
	@$(MAKE) windows-build
	@cmake --build $(WINDOWS_DIR) --target windows_package

.PHONY: windows-build windows-test-build
windows-build: native-generators
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows -j $(JOBS)

# With the cross-built unit tests and the installer, which `make test` runs under Wine.
windows-test-build: native-generators
	@cmake --preset windows -DTVQ_WINDOWS_TESTS=ON >/dev/null
	@cmake --build --preset windows-tests -j $(JOBS)

native-generators:
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake --preset program >/dev/null
	@cmake --build $(BUILD_DIR) --target fontgen icons -j $(JOBS) >/dev/null

web-run: web
	@exec scripts/serve-web $(WEB_DIR)/site 8000

# The page's figures against a static page and the least WebAssembly page (a private
# PulseAudio, from the bench door, for the sound server's figures).
web-bench: web
	@scripts/install-deps bench
	@node tests/web/measure.mjs $(WEB_DIR)/site

# Five minutes of seeded random input on the page in Chromium and Firefox at once, never E nor
# EXIT TO DOS: the program must hold (STORM_SECONDS and STORM_SEED change the run).
STORM_SECONDS ?= 300
STORM_SEED ?= 1
web-storm: web
	@scripts/install-deps test
	@TVQ_BROWSER=chromium node tests/web/storm.mjs $(WEB_DIR)/site $(STORM_SECONDS) $(STORM_SEED) & c=$$!; \
	  TVQ_BROWSER=firefox node tests/web/storm.mjs $(WEB_DIR)/site $(STORM_SECONDS) $(STORM_SEED); f=$$?; \
	  wait $$c && test $$f -eq 0

asan:
	@scripts/install-deps test
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)
	@cmake --preset asan-headless >/dev/null
	@cmake --build --preset asan-headless -j $(JOBS)
	@ctest --preset asan-headless -j $(JOBS)

# A million random events through the program against its model, under ASan + UBSan with
# optimisation (FUZZ_EVENTS and FUZZ_SEED change the run).
FUZZ_EVENTS ?= 1000000
FUZZ_SEED ?= 1
fuzz:
	@scripts/install-deps test
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@build-fuzz/bin/program_fuzz $(FUZZ_EVENTS) $(FUZZ_SEED)

# The same checks guided by coverage: libFuzzer with Debian's clang, for FUZZ_SECONDS.
FUZZ_SECONDS ?= 300
fuzz-bytes:
	@scripts/install-deps fuzz-bytes
	@cmake --preset libfuzzer >/dev/null
	@cmake --build --preset libfuzzer -j $(JOBS)
	@mkdir -p build-libfuzzer/corpus
	@build-libfuzzer/bin/program_fuzz_bytes -max_total_time=$(FUZZ_SECONDS) -max_len=512 -len_control=0 \
	  build-libfuzzer/corpus

bench:
	@scripts/install-deps test
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in $(BUILD_DIR)/bin/bench_*; do $$b; done

format:
	@git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

# What `make test` checks (as the test style.clang_format).
format-check:
	@git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror

clean:
	@rm -rf $(BUILD_DIR) $(HEADLESS_DIR) build-asan build-asan-headless build-debug build-fuzz build-libfuzzer $(WEB_DIR) $(WINDOWS_DIR) dist
