# The two front doors: `make run` and `make test`. Both install what is missing, configure
# and build first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The builds below are CMake's own makes: their directory changes are noise here.
MAKEFLAGS += --no-print-directory

WEB_DIR ?= build-web
# Debian's emscripten finds its JavaScript modules only here.
EMSDK_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build run test asan fuzz fuzz-bytes bench format clean web web-run web-bench install package

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/bin/telvardiquosmena

# `make install` (PREFIX, and DESTDIR for a staging root) and `make package`, the Debian
# package $(BUILD_DIR)/telvardiquosmena_<version>_amd64.deb.
PREFIX ?= /usr/local

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	@cmake --build $(BUILD_DIR) --target package

test: build web
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The program in a web page: $(WEB_DIR)/site/ is the whole site. The font generator comes
# from the native build.
web: configure
	@cmake --build $(BUILD_DIR) --target fontgen icons -j $(JOBS) >/dev/null
	@$(EMSDK_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DTVQ_FONTGEN=$(abspath $(BUILD_DIR))/tools/fontgen \
	  -DTVQ_FAVICON_PNG=$(abspath $(BUILD_DIR))/icons/hicolor/32x32/apps/telvardiquosmena.png >/dev/null
	@$(EMSDK_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

web-run: web
	@echo "Serving $(WEB_DIR)/site/ on http://127.0.0.1:8000/ (Ctrl+C stops)"
	@cd $(WEB_DIR)/site && exec python3 -m http.server 8000 --bind 127.0.0.1

web-bench: web
	@node tests/web/measure.mjs $(WEB_DIR)/site

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# A million random events through the program against its model, under ASan + UBSan with
# optimisation (FUZZ_EVENTS and FUZZ_SEED change the run).
FUZZ_EVENTS ?= 1000000
FUZZ_SEED ?= 1
fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVQ_SANITIZE=ON -DTVQ_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target program_fuzz_run
	@build-fuzz/bin/program_fuzz $(FUZZ_EVENTS) $(FUZZ_SEED)

# The same checks guided by coverage: libFuzzer with Debian's clang, for FUZZ_SECONDS.
FUZZ_SECONDS ?= 300
fuzz-bytes: deps
	@CC=clang CXX=clang++ cmake -S . -B build-libfuzzer -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTVQ_SANITIZE=ON -DTVQ_BUILD_BENCH=OFF -DTVQ_LIBFUZZER=ON \
	  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	@cmake --build build-libfuzzer -j $(JOBS) --target program_fuzz_bytes
	@mkdir -p build-libfuzzer/corpus
	@build-libfuzzer/bin/program_fuzz_bytes -max_total_time=$(FUZZ_SECONDS) -max_len=512 -len_control=0 \
	  build-libfuzzer/corpus

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do $$b; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) build-asan build-debug build-fuzz build-libfuzzer $(WEB_DIR)
