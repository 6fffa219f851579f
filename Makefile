# Velmora build entry points. See README.md.
JOBS      ?= 2
BUILD_DIR ?= build
TSAN_DIR  ?= build-tsan
FUZZ_DIR  ?= build-fuzz
FUZZ_SECONDS ?= 30
CMAKE_GEN := -G Ninja

.PHONY: all deps test tsan fuzz build release demo clean

all: build

deps:
	bash scripts/install-deps.sh

# The test build always runs under AddressSanitizer and UndefinedBehaviorSanitizer
# with warnings as errors, exactly as CI builds it.
$(BUILD_DIR)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
	  -DVL_SANITIZE=ON -DVL_WERROR=ON

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

# The threaded modules' tests (CTest label "threaded") under ThreadSanitizer.
tsan: deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_TSAN=ON -DVL_WERROR=ON
	cmake --build $(TSAN_DIR) -j$(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -j$(JOBS) -L threaded

# The fuzz targets (fuzz/) in a clang tree of their own, each run for
# FUZZ_SECONDS; a finding fails, its input kept in $(FUZZ_DIR)/findings/.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DVL_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j$(JOBS)
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Builds velmora-render in Release, makes the demo media and renders the demo
# project to an MP4. DEMO_SECONDS=2 renders a short one, to an AVI as well
# (CI does).
demo:
	bash scripts/demo.sh $(if $(DEMO_SECONDS),--seconds $(DEMO_SECONDS) --also-avi)

clean:
	rm -rf $(BUILD_DIR) $(TSAN_DIR) $(FUZZ_DIR)
