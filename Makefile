# The two commands a user needs: `make run` and `make test`. Each installs
# what it lacks from Debian's packages first.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# What building and running the demo needs.
RUN_PACKAGES = cmake make g++ pkg-config libsdl2-dev libpng-dev libgif-dev
# What the tests need on top: the test libraries and the real programs the
# end-to-end tests drive.
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xdotool x11-utils imagemagick tmux

.PHONY: run test build deps-run deps-test clean

run: deps-run build
	cd assets && "$(abspath $(BUILD))/bin/flagwave"

test: deps-test build
	cd "$(BUILD)" && ctest --output-on-failure -j $(JOBS)

build:
	cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=Release
	cmake --build "$(BUILD)" -j $(JOBS)

deps-run:
	@.ci/install-packages $(RUN_PACKAGES)

deps-test:
	@.ci/install-packages $(TEST_PACKAGES)

clean:
	rm -rf "$(BUILD)"
