# The two commands of the README. Each one installs what is missing, configures and builds first.
PRESET ?= debug
JOBS ?= $(shell nproc)

.PHONY: run play test deps build release asan tsan bench fuzz clean

run: deps release
	rm -rf ./build/run-data && ./build/release/app/kravenholt app --autopilot --data-dir ./build/run-data --press PlayButton,LevelCampaignButton,Level1,PlayButton,NextButton

# The app by hand: in a window on the menu scene, or the terminal view where there is no display.
play: deps release
	./build/release/app/kravenholt app --data-dir ./build/play-data $(if $(DISPLAY)$(WAYLAND_DISPLAY),--front window,--front terminal)

test: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET)

deps:
	@scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

# The ads and threading tests under ThreadSanitizer (the test preset picks them). Built with
# clang, whose warnings differ from g++'s: this build looks for races, the others for warnings.
tsan:
	$(MAKE) test PRESET=tsan

bench: release
	for b in build/release/bench/*_bench; do $$b; done
	bench/compare-with-mono build/release

fuzz: deps
	scripts/fuzz-ci

clean:
	rm -rf build
