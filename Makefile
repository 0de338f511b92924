# SPDX-License-Identifier: GPL-3.0-or-later
# Two commands do all set-up on a fresh machine: `make run` and `make test`.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: run test deps build bench asan package clean

run: build
	cd $(BUILD_DIR)/bin && ./brindolia

test: build
	ctest --preset $(PRESET)

deps:
	bash scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

asan:
	$(MAKE) test PRESET=asan

bench:
	bash scripts/install-deps --bench
	cmake --preset bench
	cmake --build --preset bench
	bash scripts/run-bench

package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf build
