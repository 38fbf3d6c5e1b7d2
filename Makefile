# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The two front doors: `make run` and `make test`. Each installs what it needs (and no more),
# configures and builds first; every build is a preset of CMakePresets.json.
JOBS ?= $(shell nproc)
# The builds below are CMake's own makes: their directory changes are noise here.
MAKEFLAGS += --no-print-directory

# Each preset has a folder of its own (CMakePresets.json: build-<preset>, the program's build/),
# so no door changes another's configuration.
BUILD_DIR := build
TEST_DIR := build-test
HEADLESS_DIR := build-headless
WEB_DIR := build-web
WINDOWS_DIR := build-windows
WINDOWS_TEST_DIR := build-windows-test

# $(call configure,PRESET,DIR): configures DIR with PRESET when DIR is new or the presets
# changed since (the line says so); otherwise not at all, and the build step re-runs CMake by
# itself when a CMakeLists.txt changed.
configure = @if [ ! -f $(2)/preset.stamp ] || [ CMakePresets.json -nt $(2)/preset.stamp ]; then \
	  echo "Configuring $(2) (preset $(1))"; cmake --preset $(1) >/dev/null && touch $(2)/preset.stamp; fi

.PHONY: all run test check asan fuzz fuzz-bytes bench format format-check clean web web-run web-bench web-storm web-fuzz \
        install package native-generators windows windows-package release reproducible-check

all: run-build

# The desktop program alone: its packages, its target (program-build: without the packages).
.PHONY: run-build program-build
run-build:
	@scripts/install-deps run
	@$(MAKE) program-build

program-build:
	$(call configure,program,$(BUILD_DIR))
	@cmake --build --preset program -j $(JOBS)

run: run-build
	@$(BUILD_DIR)/bin/telvardiquosmena

# `make install` (PREFIX, and DESTDIR for a staging root) and `make package`, the Debian
# package $(BUILD_DIR)/telvardiquosmena_<version>_amd64.deb.
PREFIX ?= /usr/local

install: run-build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The package's modes come from the umask: 022, as dpkg-buildpackage sets it.
.PHONY: package-build
package:
	@scripts/install-deps run
	@$(MAKE) package-build

package-build: program-build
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

# Everything: the program (as `make run` builds it), its tests and benchmarks, the page, the
# Windows build with its tests, the headless build; then every test.
.PHONY: test-build
test:
	@scripts/install-deps test
	@$(MAKE) test-build
	@ctest --preset test -j $(JOBS)
	@ctest --preset headless -j $(JOBS)

test-build: program-build
	$(call configure,test,$(TEST_DIR))
	@cmake --build --preset test -j $(JOBS)
	@$(MAKE) web-build
	@$(MAKE) windows-test-build
	@$(MAKE) headless-build

# The lean tests, for a machine without browsers or Wine: the headless host (built with
# TVQ_HOST=headless, in $(HEADLESS_DIR)) and the machine, logic and device tests every host
# shares.
check:
	@scripts/install-deps check
	@$(MAKE) headless-build
	@ctest --preset headless -j $(JOBS)

.PHONY: headless-build
headless-build:
	$(call configure,headless,$(HEADLESS_DIR))
	@cmake --build --preset headless -j $(JOBS)

# The page: $(WEB_DIR)/site/ is the whole site. The generators come from the program's build.
web:
	@scripts/install-deps web
	@$(MAKE) web-build

.PHONY: web-build
web-build: native-generators
	$(call configure,web,$(WEB_DIR))
	@cmake --build --preset web -j $(JOBS)

# The program for Windows: $(WINDOWS_DIR)/telvardiquosmena.exe, cross-built with mingw-w64;
# `make windows-package` adds the .zip and the per-user installer beside it.
windows:
	@scripts/install-deps windows
	@$(MAKE) windows-build

windows-package:
	@scripts/install-deps windows
	@$(MAKE) windows-package-build

.PHONY: windows-build windows-package-build windows-test-build
windows-build: native-generators
	$(call configure,windows,$(WINDOWS_DIR))
	@cmake --build --preset windows -j $(JOBS)

windows-package-build: windows-build
	@cmake --build --preset windows --target windows_package

# With the tests every host shares, its own and the installer ($(WINDOWS_TEST_DIR)), which
# `make test` runs under Wine.
windows-test-build: native-generators
	$(call configure,windows-test,$(WINDOWS_TEST_DIR))
	@cmake --build --preset windows-test -j $(JOBS)

# What the cross builds take from the program's build: its font and icon generators' output.
native-generators:
	$(call configure,program,$(BUILD_DIR))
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

# A million seeded random events on the page in headless Chromium, and a twentieth of that in
# Firefox and in WebKit, each batch checked against the core and replayed through the headless
# program (FUZZ_EVENTS and FUZZ_SEED change the run).
web-fuzz:
	@scripts/install-deps test
	@$(MAKE) web-build
	@$(MAKE) headless-build
	@TVQ_BROWSER=chromium node tests/web/page_fuzz.mjs $(WEB_DIR)/site \
	  $(HEADLESS_DIR)/bin/telvardiquosmena-headless $(FUZZ_EVENTS) $(FUZZ_SEED)
	@TVQ_BROWSER=firefox node tests/web/page_fuzz.mjs $(WEB_DIR)/site \
	  $(HEADLESS_DIR)/bin/telvardiquosmena-headless $$(( $(FUZZ_EVENTS) / 20 )) $(FUZZ_SEED)
	@TVQ_BROWSER=webkit node tests/web/page_fuzz.mjs $(WEB_DIR)/site \
	  $(HEADLESS_DIR)/bin/telvardiquosmena-headless $$(( $(FUZZ_EVENTS) / 20 )) $(FUZZ_SEED)

asan:
	@scripts/install-deps test
	$(call configure,asan,build-asan)
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)
	$(call configure,asan-headless,build-asan-headless)
	@cmake --build --preset asan-headless -j $(JOBS)
	@ctest --preset asan-headless -j $(JOBS)

# A million random events through the program against its model, under ASan + UBSan with
# optimisation (FUZZ_EVENTS and FUZZ_SEED change the run).
FUZZ_EVENTS ?= 1000000
FUZZ_SEED ?= 1
fuzz:
	@scripts/install-deps test
	$(call configure,fuzz,build-fuzz)
	@cmake --build --preset fuzz -j $(JOBS)
	@build-fuzz/bin/program_fuzz $(FUZZ_EVENTS) $(FUZZ_SEED)

# The same checks guided by coverage: libFuzzer with Debian's clang, for FUZZ_SECONDS.
FUZZ_SECONDS ?= 300
fuzz-bytes:
	@scripts/install-deps fuzz-bytes
	$(call configure,libfuzzer,build-libfuzzer)
	@cmake --build --preset libfuzzer -j $(JOBS)
	@mkdir -p build-libfuzzer/corpus
	@build-libfuzzer/bin/program_fuzz_bytes -max_total_time=$(FUZZ_SECONDS) -max_len=512 -len_control=0 \
	  build-libfuzzer/corpus

bench:
	@scripts/install-deps test
	$(call configure,test,$(TEST_DIR))
	@cmake --build --preset test -j $(JOBS)
	@for b in $(TEST_DIR)/bin/bench_*; do $$b; done

format:
	@git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

# What `make test` checks (as the test style.clang_format).
format-check:
	@git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror

# `make -s folder-WEB_DIR` names a build folder, for the scripts.
folder-%:
	@echo $($*)

clean:
	@rm -rf $(BUILD_DIR) build-* dist
