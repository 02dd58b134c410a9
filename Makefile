# make run: build (which writes the sample data folder build/Classes/data when
# it is missing or older than its generator) and start the program.
# make test: build the normal and the sanitizer configurations, run each fuzzer
# for a short while, and run every test. make fuzz-report: what the fuzz
# corpora reach.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_FUZZ ?= build-fuzz
FUZZ_TIME  ?= 20
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all run test bootstrap build build-san fuzz fuzz-report clean

all: build

bootstrap:
	@bash scripts/bootstrap

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(BUILD_SAN)/build.ninja:
	cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVELMIRA_SANITIZE=ON

$(BUILD_FUZZ)/build.ninja:
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-san: bootstrap $(BUILD_SAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)

# Each fuzzer runs FUZZ_TIME seconds on its seeds and on what it found before,
# JOBS of them at a time (a fuzzer is one process on one core); a log is shown
# only when its fuzzer finds a fault. The engine's own printed lines (one per
# refused file) are left out of the logs.
fuzz: bootstrap $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers
	@ls $(BUILD_FUZZ)/tests/fuzz/*_fuzzer | xargs -P $(JOBS) -n 1 sh -c '\
	  f=$$0; name=$$(basename $$f); corpus=$(BUILD_FUZZ)/corpus/$$name; log=$(BUILD_FUZZ)/$$name.log; \
	  mkdir -p $$corpus; \
	  if ! $$f -max_total_time=$(FUZZ_TIME) -timeout=10 -close_fd_mask=1 -artifact_prefix=$(BUILD_FUZZ)/ \
	      $$corpus tests/fuzz/seeds/$$name >$$log 2>&1; then cat $$log; exit 1; fi; \
	  echo "fuzz: $$name ran $(FUZZ_TIME) s, $$(grep -o "Done [0-9]* runs" $$log), no fault"'

# How far the corpora grew past their seeds and templates, and a coverage
# report of the image uploads they reach (after make fuzz, or a longer run).
fuzz-report: bootstrap $(BUILD_FUZZ)/build.ninja
	bash scripts/fuzz-report $(BUILD_FUZZ) $(BUILD_FUZZ)-cov

run: build
	$(BUILD)/Classes/velmira

test: build build-san fuzz
	bash scripts/test-sanitized $(BUILD_SAN) $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) $(BUILD_FUZZ)-cov
