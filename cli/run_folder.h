#pragma once
// The private folder a program runs in: made with mkdtemp, holding only bumpmap.dat, removed
// with everything in it when the folder object goes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace relief::cli {

class RunFolder {
  public:
    // A new folder holding the relief, or nothing with a one-line reason.
    static std::optional<RunFolder> make(std::span<const uint8_t> relief, std::string& error);

    RunFolder(RunFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    RunFolder& operator=(RunFolder&&) = delete;
    ~RunFolder();

    const std::filesystem::path& path() const { return path_; }

  private:
    explicit RunFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace relief::cli
