# The README's commands. Each one installs what is missing and configures and builds first.
PRESET ?= debug
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run play game install package test test-fast deps build release asan tsan bench lint fuzz rerecord-replays clean

# Only the game, built quietly (its output is in build/release/*.log when a step fails).
run: deps
	@scripts/quietly build/release/configure.log cmake --preset release
	@scripts/quietly build/release/build.log cmake --build --preset release --target kravenholt -j $(JOBS)
	rm -rf ./build/run-data && ./build/release/app/kravenholt app --autopilot --data-dir ./build/run-data --press PlayButton,LevelCampaignButton,Level1,PlayButton,NextButton

# The app by hand: in a window on the menu scene, or the terminal view where there is no display.
# Builds the command and its modules only (no benchmarks).
play: deps
	cmake --preset release
	cmake --build --preset release --target kravenholt -j $(JOBS)
	./build/release/app/kravenholt app --data-dir ./build/play-data $(if $(DISPLAY)$(WAYLAND_DISPLAY),--front window,--front terminal)

# What an install holds: the command, its modules and the man page, in Release.
game: deps
	cmake --preset release
	cmake --build --preset release --target kravenholt kravenholt-man -j $(JOBS)

# Installs under PREFIX (default /usr/local): bin/, lib/kravenholt/, share/kravenholt/, the menu
# entry, icon, man page and README.
install: game
	cmake --install build/release --prefix $(PREFIX)

# The Debian package: build/release/package/kravenholt_VERSION_ARCH.deb.
package: game
	cd build/release && cpack --config CPackConfig.cmake

test: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)

# The edit-build-test loop: the test binary only, and the tests not labelled slow, front-end or
# interop (tests/CMakeLists.txt labels them).
test-fast: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target kh_tests -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS) -LE 'slow|front-end|interop'

deps:
	@scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

# Everything that ships in Release: the game and the benchmarks.
release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

# The ads and threading tests under ThreadSanitizer (the test preset picks them), built with clang.
tsan:
	$(MAKE) test PRESET=tsan

# The window's frame needs a display: it runs under Xvfb, with Mesa's software GL.
bench: release
	for b in build/release/bench/*_bench; do \
	  case $$b in *window_bench) xvfb-run -a -s '-screen 0 1280x720x24' $$b ;; *) $$b ;; esac; done
	bench/compare-with-mono build/release
	bench/startup-costs build/release/app/kravenholt

lint: deps
	cmake --preset debug
	scripts/lint

fuzz: deps
	scripts/fuzz-ci

# The replays the tests keep, recorded again from their key scripts: only on purpose, when a
# change is meant to alter how they end (commit them on their own, saying why).
rerecord-replays: deps
	cmake --preset debug
	cmake --build --preset debug --target kravenholt -j $(JOBS)
	scripts/rerecord-replays build/debug/app/kravenholt

clean:
	rm -rf build
