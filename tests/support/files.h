#pragma once
// Small file-system reads for tests that look at what a run left behind, and a write for the
// files they give it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace relief::testing {

// The whole file; empty when it cannot be read.
std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path);

// The same, as text.
std::string read_file_text(const std::filesystem::path& path);

// Writes bytes to path, created or emptied.
void write_file_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// How many entries a folder holds (0 when it does not exist).
int count_files(const std::filesystem::path& folder);

}  // namespace relief::testing
