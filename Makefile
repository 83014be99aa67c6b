# zukei: `make run` builds and starts the lesson, `make test` builds and runs every test.
# Build directories can be moved (make test BUILD=build-mine); CTEST_FLAGS go to ctest
# (make test CTEST_FLAGS="-R scenario").

BUILD      ?= build
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
WEB_BUILD  ?= build-web
WEB_TEST_DEPS := tests/web/node_modules/.package-lock.json
WEB_CLASS_DEPS := web/class/node_modules/.package-lock.json
JOBS       := $(shell nproc)
ZUKEI      := $(BUILD)/app/zukei
# Seconds each fuzzer runs in make test, and in make fuzz-long.
FUZZ_TIME  ?= 5
FUZZ_LONG_TIME ?= 600
FUZZERS    := key_script command_line typed_keys utf8 browser_page png_text
# A hung test fails after two minutes instead of holding up the run. A test that fails is run
# once more (its first failure stays in the output): the browser and class tests share a
# loaded machine with every other test, and one that fails twice fails the run.
CTEST      := ctest --output-on-failure -j$(JOBS) --timeout 120 --repeat until-pass:2 $(CTEST_FLAGS)

# make class: the class broker on this machine, its folder CLASS_DIR (credentials made on
# the first run), listening on CLASS_HOST, CLASS_PORT and, for the pages, CLASS_WS_PORT.
CLASS_DIR     ?= $(HOME)/.local/state/zukei-class
CLASS_HOST    ?= 0.0.0.0
CLASS_PORT    ?= 4222
CLASS_WS_PORT ?= 8080

# make class-soak: the class link's networked tests again and again (CLASS_SOAK_REPEAT times).
CLASS_SOAK_REPEAT ?= 20

.PHONY: all deps build run demo test test-main test-asan fuzz fuzz-long fuzz-build bench clean web class class-soak

all: build

deps:
	@scripts/install-deps

# One optimised build with debug information serves run, test and bench alike.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUKEI_WEB_DIR=$(abspath $(WEB_BUILD))
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(ZUKEI)

# The lesson headless on a short script; the last screen goes to a PNG.
demo: build
	$(ZUKEI) --headless --keys scripts/demo.keys --png $(BUILD)/demo.png --scale 2
	@echo "The demo's last screen is in $(BUILD)/demo.png"

test: test-main test-asan fuzz

test-main: build web $(WEB_TEST_DEPS)
	$(CTEST) --test-dir $(BUILD)

test-asan: deps web $(WEB_TEST_DEPS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZUKEI_SANITIZE=ON -DZUKEI_BENCH=OFF \
	  -DZUKEI_WEB_DIR=$(abspath $(WEB_BUILD))
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	$(CTEST) --test-dir $(ASAN_BUILD)

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZUKEI_FUZZ=ON -DZUKEI_WINDOW=OFF -DZUKEI_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target zukei_fuzzers

# Each fuzzer on its corpus and dictionary: the key script's in tests/fuzz, the others' in
# tests/fuzz/NAME. make fuzz-long runs each for FUZZ_LONG_TIME seconds instead.
fuzz: fuzz-build
	@for name in $(FUZZERS); do \
	  scripts/run-fuzzer $(FUZZ_BUILD)/tests/fuzz/$${name}_fuzzer \
	    $$(if [ $$name = key_script ]; then echo tests/fuzz; else echo tests/fuzz/$$name; fi) \
	    $(FUZZ_TIME) || exit 1; \
	done

fuzz-long:
	$(MAKE) fuzz FUZZ_TIME=$(FUZZ_LONG_TIME)

# The lesson as a web page, with Debian's emscripten: $(WEB_BUILD)/site/ holds the files to copy,
# $(WEB_BUILD)/zukei-web.zip the same zipped.
web: deps $(WEB_CLASS_DEPS)
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_BUILD) -j$(JOBS) --target zukei_page

# playwright-core, selenium-webdriver and axe-core for the browser tests, as pinned in their
# lock file.
$(WEB_TEST_DEPS): tests/web/package-lock.json
	npm ci --prefix tests/web --no-audit --no-fund

# The broker's JavaScript clients that the page's class link is bundled with, as pinned.
$(WEB_CLASS_DEPS): web/class/package-lock.json
	npm ci --prefix web/class --no-audit --no-fund

bench: build
	@for benchmark in $(BUILD)/bench/*bench*; do \
	  if [ -f "$$benchmark" ] && [ -x "$$benchmark" ]; then "$$benchmark" || exit 1; fi; \
	done

# The class broker in the foreground (Ctrl+C stops it); the teacher's and the pupils'
# credentials are in $(CLASS_DIR), readable by its owner only.
class: build
	scripts/class-broker init $(CLASS_DIR) --host $(CLASS_HOST) --port $(CLASS_PORT) \
	  --ws-port $(CLASS_WS_PORT)
	@echo "class broker: teacher's credentials in $(CLASS_DIR)/teacher.credentials"
	scripts/class-broker start $(CLASS_DIR)

class-soak: build
	$(BUILD)/tests/zukei_class_link_tests --gtest_repeat=$(CLASS_SOAK_REPEAT) --gtest_break_on_failure \
	  --gtest_filter='ClassRoomTest.*:ClassCluster.*'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
