# SPDX-License-Identifier: MIT
# Front door: `make deps` (as root) installs the Debian packages the build
# needs and builds nothing; then, as the user, `make run` builds the programs
# and the demo catalogue and starts Velmora on it, and `make test` builds
# everything and runs every test. Every target but deps only checks the
# packages, and names the command that installs the missing ones.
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
# build of their own each (the prefix is built into the programs and their
# manual pages): no tests, no benchmarks, and none of their packages.
DIST_BUILD ?= $(BUILD)-dist
DEB_BUILD  ?= $(BUILD)-deb
DIST_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
# What `make run` builds: the programs and the demo catalogue.
RUN_TARGETS = velmora velmora-catalogue demo

.PHONY: all deps deps-fuzz configure build run test bench fuzz dist-build install uninstall deb clean

all: build

deps:
	@scripts/ensure-deps.sh install all

deps-fuzz:
	@scripts/ensure-deps.sh install fuzz

configure:
	@scripts/ensure-deps.sh check test
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the programs need: no test or benchmark packages or targets.
run:
	@scripts/ensure-deps.sh check run
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run-demo.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Benchmarks measure an optimised build of their own.
bench:
	@$(MAKE) --no-print-directory build BUILD=$(BUILD)-release TYPE=Release
	@scripts/run-benchmarks.sh $(BUILD)-release

fuzz:
	@scripts/ensure-deps.sh check fuzz
	@scripts/run-fuzz.sh $(BUILD)-fuzz

dist-build:
	@cmake -S . -B $(DIST_BUILD) $(DIST_FLAGS) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	@cmake --build $(DIST_BUILD) -j $(JOBS)

# What the install puts in place is recorded in $(DIST_BUILD), for uninstall.
install:
	@scripts/ensure-deps.sh check install
	@$(MAKE) --no-print-directory dist-build
	@DESTDIR="$(DESTDIR)" scripts/install.sh $(DIST_BUILD) "$(PREFIX)"

uninstall:
	@scripts/uninstall.sh $(DIST_BUILD)

# The packages install under /usr, whatever PREFIX says.
deb:
	@scripts/ensure-deps.sh check deb
	@$(MAKE) --no-print-directory dist-build DIST_BUILD=$(DEB_BUILD) PREFIX=/usr
	@cpack --config $(DEB_BUILD)/CPackConfig.cmake -B $(DEB_BUILD)/package

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-release $(DIST_BUILD) $(DEB_BUILD)
