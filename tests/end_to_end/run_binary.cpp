#include "tests/end_to_end/run_binary.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace relief::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "relief-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int count_files(const std::filesystem::path& folder) {
    std::error_code ec;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++count;
    }
    return count;
}

namespace {

std::vector<std::string> child_environment(const RunRequest& request) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "RELIEF_", 7) != 0)
            env.emplace_back(*e);
    }
    for (const auto& [name, value] : request.environment)
        env.push_back(name + "=" + value);
    return env;
}

std::string read_all(const std::filesystem::path& path) {
    const auto bytes = read_file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

RunResult run_binary(const RunRequest& request) {
    const TempFolder streams;
    const auto out_path = streams.path() / "stdout";
    const auto err_path = streams.path() / "stderr";
    const auto in_path = streams.path() / "stdin";
    {
        std::ofstream in(in_path, std::ios::binary);
        in << request.standard_input;
    }
    std::vector<std::string> env = child_environment(request);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int closed_pipe[2] = {-1, -1};
    if (request.standard_output_closed && ::pipe(closed_pipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // No controlling terminal: the program's dots then go to standard output.
        ::setsid();
        const int in = ::open(in_path.c_str(), O_RDONLY);
        const std::filesystem::path& out_target =
            request.standard_output_file.empty() ? out_path : request.standard_output_file;
        const int out = ::open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::chdir(request.folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(in, 0);
        if (request.standard_output_closed)
            ::close(closed_pipe[0]);
        ::dup2(request.standard_output_closed ? closed_pipe[1] : out, 1);
        ::dup2(err, 2);
        char* argv[] = {const_cast<char*>(request.binary.c_str()), nullptr};
        ::execve(request.binary.c_str(), argv, envp.data());
        ::_exit(127);
    }
    if (request.standard_output_closed) {
        ::close(closed_pipe[0]);
        ::close(closed_pipe[1]);
    }
    RunResult result;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + request.timeout;
    bool signalled = false;
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (request.send_signal != 0 && !signalled &&
            std::chrono::steady_clock::now() - started >= request.signal_after) {
            ::kill(child, request.send_signal);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.standard_output = read_all(out_path);
    result.standard_error = read_all(err_path);
    return result;
}

::testing::AssertionResult has_shown_palette(const IndexedImage& image, const Palette& palette) {
    if (image.palette_rgb.size() != palette.size()) {
        return ::testing::AssertionFailure()
               << "the image has " << image.palette_rgb.size() / 3 << " palette entries";
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int shown = (palette[i] << 2) | (palette[i] >> 4);
        if (image.palette_rgb[i] != shown) {
            return ::testing::AssertionFailure()
                   << "entry " << i / 3 << " channel " << i % 3 << " is "
                   << int{image.palette_rgb[i]} << ", not " << shown;
        }
    }
    return ::testing::AssertionSuccess();
}

bool read_png(const std::filesystem::path& path, IndexedImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    image.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    png_colorp colours = nullptr;
    int count = 0;
    image.palette_rgb.clear();
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            image.palette_rgb.insert(image.palette_rgb.end(),
                                     {colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    image.pixels.assign(row_bytes * image.height, 0);
    for (uint32_t row = 0; row < image.height; ++row) {
        png_read_row(png, image.pixels.data() + row * row_bytes, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

}  // namespace relief::testing
