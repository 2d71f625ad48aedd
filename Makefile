# The README's commands. Each one installs what is missing and configures and builds first.
PRESET ?= debug
JOBS ?= $(shell nproc)

.PHONY: run play test deps build release asan tsan bench lint fuzz clean

# Only the game, built quietly (its output is in build/release/*.log when a step fails).
run: deps
	@scripts/quietly build/release/configure.log cmake --preset release
	@scripts/quietly build/release/build.log cmake --build --preset release --target kravenholt -j $(JOBS)
	rm -rf ./build/run-data && ./build/release/app/kravenholt app --autopilot --data-dir ./build/run-data --press PlayButton,LevelCampaignButton,Level1,PlayButton,NextButton

# The app by hand: in a window on the menu scene, or the terminal view where there is no display.
play: deps release
	./build/release/app/kravenholt app --data-dir ./build/play-data $(if $(DISPLAY)$(WAYLAND_DISPLAY),--front window,--front terminal)

test: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)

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

bench: release
	for b in build/release/bench/*_bench; do $$b; done
	bench/compare-with-mono build/release

lint: deps
	cmake --preset debug
	scripts/lint

fuzz: deps
	scripts/fuzz-ci

clean:
	rm -rf build
