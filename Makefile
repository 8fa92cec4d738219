# Front door: `make run` builds Velmora and starts it on the demo catalogue;
# `make test` builds everything and runs every test.
BUILD    ?= build
TYPE     ?= RelWithDebInfo
WERROR   ?= OFF
SANITIZE ?= OFF
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DVELMORA_WERROR=$(WERROR) \
              -DVELMORA_SANITIZE=$(SANITIZE)

.PHONY: all deps configure build run test bench fuzz install clean

all: build

deps:
	@scripts/ensure-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-demo.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Benchmarks measure an optimised build of their own.
bench:
	@$(MAKE) --no-print-directory build BUILD=$(BUILD)-release TYPE=Release
	@scripts/run-benchmarks.sh $(BUILD)-release

fuzz:
	@scripts/ensure-deps.sh --fuzz
	@scripts/run-fuzz.sh $(BUILD)-fuzz

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-release
