#pragma once
// The update archive reader under arbitrary input: one call unpacks the bytes into a small program
// folder and aborts when the folder ends up anything but as before (refused, or not an archive)
// or exactly the entries (installed), or when anything beside it changed.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
