/*
 * Moves whole files between disk and memory as raw bytes, and counts folder entries.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace relief::testing {

std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators keep whitespace bytes; a stream that failed to open is at its end at
    // once, giving an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_file_text(const std::filesystem::path& path) {
    const auto bytes = read_file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

void write_file_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream is closed when this statement ends, so the file can be read back on
    // return.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

int count_files(const std::filesystem::path& folder) {
    std::error_code ec;
    int count = 0;
    // The error_code forms end the loop instead of throwing.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++count;
    }
    return count;
}

}  // namespace relief::testing
