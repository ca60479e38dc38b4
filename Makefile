# The two commands a user needs: `make run` and `make test`. Each installs
# what it lacks from Debian's packages first, and builds only what it needs.
# `make install` and `make deb` install the demo like any other program, and
# `make uninstall` takes it away again.

BUILD ?= build
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = load-and-draw mkflag-convert export-args
# CI sets ON: warnings fail its builds.
FLAGWAVE_WERROR ?= OFF
CONFIGURE = cmake -DFLAGWAVE_WERROR=$(FLAGWAVE_WERROR)
# Where `make install` puts the programs; DESTDIR, if set, goes before it.
PREFIX ?= /usr/local
# A value as one word to the shell, whatever it holds.
quote = '$(subst ','\'',$(1))'

# What building and running the demo needs; flagwave-mkflag reads pictures
# through libvips, and the formats it trusts no loader of its own for with
# GdkPixbuf's loaders; the exporter writes GIF and WebP, the tools PNG.
RUN_PACKAGES = cmake make g++ pkg-config libsdl2-dev libpng-dev libgif-dev libwebp-dev \
	libvips-dev libgdk-pixbuf-2.0-dev
# flagwave-export's MP4: FFmpeg's libraries, with x264 through libavcodec.
RUN_PACKAGES += libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
# The terminal's real pixels: zlib and libcrypto's base64 for kitty's
# images, ncurses for terminfo.
RUN_PACKAGES += zlib1g-dev libssl-dev libncurses-dev
# What the tests need on top: the test libraries and the real programs the
# end-to-end tests drive, with the fonts that SDL's dialogs take on Xvfb.
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xfonts-base xdotool x11-utils imagemagick libvips-tools tmux clang libclang-rt-14-dev
# Real terminals that show pixels: kitty (on Mesa's software OpenGL, with a
# font) and xterm; GNU screen as a terminal with no alternate screen.
TEST_PACKAGES += kitty xterm libgl1-mesa-dri fonts-dejavu-core screen
# The tools' outputs on FAT, as on a USB stick: an image made and mounted
# through FUSE, with no root needed.
TEST_PACKAGES += fusefat dosfstools
# The MP4's tests decode it with FFmpeg's own programs.
TEST_PACKAGES += ffmpeg
# FLAGWAVE.COM needs only g++; its tests run it in DOSBox.
TEST_PACKAGES += dosbox
# `make deb`: CPack finds the libraries' packages with file and dpkg-shlibdeps.
DEB_PACKAGES = $(RUN_PACKAGES) dpkg-dev file
# The package's tests check it with lintian, its copyright file with
# python3-debian, the man pages with groff and the menu entry with
# desktop-file-validate, and start it with GLib's gio.
TEST_PACKAGES += $(DEB_PACKAGES) lintian python3-debian groff-base desktop-file-utils \
	libglib2.0-bin
# The web page: Debian's Emscripten builds it, terser makes its scripts
# small, gzip and brotli compress the site, and python3 serves it for
# `make web-run`. Chromium shows it to its tests.
WEB_PACKAGES = cmake make emscripten terser gzip brotli python3
TEST_PACKAGES += $(WEB_PACKAGES) chromium
# Emscripten's JavaScript tools take Debian's node modules, whichever node runs them.
WEB_ENV = NODE_PATH=/usr/share/nodejs

export UBSAN_OPTIONS = halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS = detect_leaks=1
export LSAN_OPTIONS = suppressions="$(CURDIR)/tests/leaks.supp"

.PHONY: run test configure build shipped deps-run deps-test deps-deb clean sanitize-test fuzz \
	fuzz-build install uninstall deb web web-run deps-web

run: deps-run configure
	cmake --build "$(BUILD)" -j $(JOBS) --target flagwave
	cd assets && "$(abspath $(BUILD))/bin/flagwave"

test: deps-test build web
	cd "$(BUILD)" && FLAGWAVE_WEB_SITE="$(abspath $(WEB_BUILD))/site" ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory sanitize-test
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# The unit tests again, built with AddressSanitizer and UBSan: any report fails.
sanitize-test:
	$(CONFIGURE) -S . -B "$(SANITIZE_BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLAGWAVE_SANITIZE=ON
	cmake --build "$(SANITIZE_BUILD)" -j $(JOBS)
	cd "$(SANITIZE_BUILD)" && ctest --output-on-failure -j $(JOBS) -L unit

fuzz-build: deps-test
	$(CONFIGURE) -S . -B "$(FUZZ_BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DFLAGWAVE_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build "$(FUZZ_BUILD)" -j $(JOBS) --target fuzz-seeds $(addprefix fuzz-,$(FUZZ_TARGETS))

# Each fuzz target for FUZZ_SECONDS; a crash stops the run and leaves its
# input in $(FUZZ_BUILD)/crashes.
fuzz: fuzz-build
	@mkdir -p "$(FUZZ_BUILD)/crashes"
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p "$(FUZZ_BUILD)/corpus/$$target"; \
		echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
		"$(FUZZ_BUILD)/bin/fuzz-$$target" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix="$(FUZZ_BUILD)/crashes/$$target-" \
			"$(FUZZ_BUILD)/corpus/$$target" "$(FUZZ_BUILD)/tests/fuzz/seeds/$$target" \
			2>"$(FUZZ_BUILD)/$$target.log" \
			|| { tail -40 "$(FUZZ_BUILD)/$$target.log"; exit 1; }; \
		grep -E "DONE|average_exec_per_sec" "$(FUZZ_BUILD)/$$target.log"; \
	done

install: deps-run shipped
	cmake --install $(call quote,$(BUILD)) --prefix $(call quote,$(PREFIX))

# What the install into the same PREFIX and DESTDIR put there, by the note
# it left in $(BUILD), and the folders it made once they are empty.
uninstall:
	cmake -DBUILD_DIR=$(call quote,$(BUILD)) -DPREFIX=$(call quote,$(PREFIX)) \
		-P packaging/uninstall.cmake

# $(BUILD)/flagwave_<version>_<architecture>.deb, the demo, and beside it
# flagwave-tools_<version>_<architecture>.deb, the tools; for /usr.
deb: deps-deb shipped
	cd "$(BUILD)" && cpack -G DEB

configure:
	$(CONFIGURE) -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=Release

# Everything, tests and benchmarks too.
build: configure
	cmake --build "$(BUILD)" -j $(JOBS)

# Only what `make install` and the package hold.
shipped: configure
	cmake --build "$(BUILD)" -j $(JOBS) --target shipped

# The web page as a static site in $(WEB_BUILD)/site, for any web server.
web: deps-web
	$(WEB_ENV) emcmake $(CONFIGURE) -S . -B "$(WEB_BUILD)" -DCMAKE_BUILD_TYPE=Release -DFLAGWAVE_WEB=ON
	$(WEB_ENV) cmake --build "$(WEB_BUILD)" -j $(JOBS)

# The page served to this machine alone, until Ctrl-C.
web-run: web
	@echo "flagwave in a browser: open http://127.0.0.1:$(WEB_PORT)/"
	cd "$(WEB_BUILD)/site" && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

deps-web:
	@.ci/install-packages $(WEB_PACKAGES)

deps-run:
	@.ci/install-packages $(RUN_PACKAGES)

deps-deb:
	@.ci/install-packages $(DEB_PACKAGES)

deps-test:
	@.ci/install-packages $(TEST_PACKAGES)

clean:
	rm -rf "$(BUILD)" "$(SANITIZE_BUILD)" "$(FUZZ_BUILD)" "$(WEB_BUILD)"
