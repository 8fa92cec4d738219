# SPDX-License-Identifier: MIT
# Front door: `make run` builds Velmora and starts it on the demo catalogue;
# `make test` builds everything and runs every test.
BUILD    ?= build
TYPE     ?= RelWithDebInfo
WERROR   ?= OFF
SANITIZE ?= OFF
PREFIX   ?= /usr/local
DESTDIR  ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DVELMORA_WERROR=$(WERROR) \
              -DVELMORA_SANITIZE=$(SANITIZE)

# `make install` and `make deb` build the programs alone, optimised, in a
# build of their own: no tests, no benchmarks, and none of their packages.
DIST_BUILD = $(BUILD)-dist
DIST_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF

.PHONY: all deps configure build run test bench fuzz dist-build install deb clean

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

dist-build:
	@cmake -S . -B $(DIST_BUILD) $(DIST_FLAGS) >/dev/null
	@cmake --build $(DIST_BUILD) -j $(JOBS)

install:
	@scripts/ensure-deps.sh --install
	@$(MAKE) --no-print-directory dist-build
	@DESTDIR="$(DESTDIR)" cmake --install $(DIST_BUILD) --prefix "$(PREFIX)" --strip

# The package installs under /usr, whatever PREFIX says.
deb:
	@scripts/ensure-deps.sh --deb
	@$(MAKE) --no-print-directory dist-build
	@cpack --config $(DIST_BUILD)/CPackConfig.cmake -B $(DIST_BUILD)/package

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-release $(DIST_BUILD)
