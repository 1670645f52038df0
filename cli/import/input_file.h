#pragma once
// Reading a file the user names: only a regular file, never waiting on a FIFO or a device, and
// never more than kMaxInputBytes, so a wrong path costs a clear line and no memory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace relief::cli {

inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

// The whole file, or nothing with a one-line reason ("path: No such file or directory").
std::optional<std::vector<uint8_t>> read_input_file(const std::filesystem::path& path,
                                                    std::string& error);

}  // namespace relief::cli
