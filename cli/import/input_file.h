#pragma once
// Reading a file the user names: only a regular file, never waiting on a FIFO or a device, and
// never more than kMaxInputBytes, so a wrong path costs a clear line and no memory. "-" names
// standard input, which is read to its end within the same bound (a file named "-" is "./-").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace relief::cli {

inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

// Whether path is "-", standard input.
bool names_standard_input(const std::filesystem::path& path);

// How messages name the input: "standard input" for "-", else the path as given.
std::string input_name(const std::filesystem::path& path);

// The whole file, or nothing with a one-line reason ("path: No such file or directory"). From
// standard input: whatever it holds (a pipe, a redirected file), but never a terminal.
std::optional<std::vector<uint8_t>> read_input_file(const std::filesystem::path& path,
                                                    std::string& error);

}  // namespace relief::cli
