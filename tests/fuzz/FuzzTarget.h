#pragma once
#include <cstddef>
#include <cstdint>

// The one entry point of a fuzz target; libFuzzer calls it, and so does the corpus runner.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
