#include "cli/record_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/command_signals.h"
#include "cli/help_text.h"
#include "cli/install_layout.h"
#include "cli/program_launch.h"
#include "cli/record/recording_encoders.h"
#include "cli/record_progress.h"
#include "cli/relief_source.h"
#include "cli/run_folder.h"
#include "cli/standard_output.h"
#include "core/printable_text.h"
#include "support/exit_signal_set.h"
#include "support/frame_stream.h"
#include "support/replace_file.h"

namespace relief::cli {

namespace {

// Two paths and a reason fit.
constexpr std::size_t kMaxReasonChars = 8192;

// The descriptor the program writes its frames to.
constexpr int kFrameFd = 3;
// A scripted key this many frames off never comes within a recording.
constexpr const char* kKeyNeverDue = "4294967295";

volatile sig_atomic_t stop_signal = 0;

extern "C" void note_stop_signal(int signal_number, siginfo_t*, void*) {
    stop_signal = signal_number;
}

// Past the file size limit a write fails with EFBIG once SIGXFSZ is caught, and the recording
// says so in one line, as for a full disk.
extern "C" void let_the_write_fail(int, siginfo_t*, void*) {}

struct Failure {
    int status = 0;
    std::string reason;
};

std::string lower_extension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string size_text(uintmax_t bytes) {
    char text[32];
    if (bytes >= 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.0f kB", std::ceil(double(bytes) / 1e3));
    return text;
}

// Reads one frame record whole: true with it in record, false at the end of the stream (or a
// partial record, which only a program that died mid-frame leaves) or when a stop signal came.
bool read_record(int fd, FrameRecord& record) {
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    std::size_t have = 0;
    while (have < kFrameRecordBytes) {
        if (stop_signal != 0)
            return false;
        const ssize_t got = ::read(fd, bytes + have, kFrameRecordBytes - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// What the program printed, for when it failed: its last lines, at most a few kilobytes.
std::string program_output(int fd) {
    constexpr off_t kShown = 4096;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return {};
    const off_t from = std::max<off_t>(0, size - kShown);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string describe_status(int status) {
    if (WIFSIGNALED(status))
        return std::string("was ended by ") + ::strsignal(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// The program, started headless in folder with its frames on the write end of a pipe.
class RecordedProgram {
  public:
    ~RecordedProgram() { stop(); }

    bool start(const std::filesystem::path& binary, const std::string& program,
               const std::filesystem::path& folder, const std::string& keys, std::string& error) {
        int frames[2];
        if (::pipe2(frames, O_CLOEXEC) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return false;
        }
        frames_fd_ = frames[0];
        output_fd_ = ::memfd_create("relief-record-output", MFD_CLOEXEC);
        if (output_fd_ < 0) {
            ::close(frames[1]);
            error = std::string("cannot keep the program's output: ") + std::strerror(errno);
            return false;
        }
        const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ProgramLaunch launch;
        launch.binary = binary;
        launch.program = program;
        launch.folder = folder;
        launch.settings = {{"RELIEF_DISPLAY", "none"},
                           {"RELIEF_PACE", "max"},
                           {"RELIEF_KEYS", keys},
                           {"RELIEF_FRAME_FD", std::to_string(kFrameFd)}};
        launch.dropped = {"RELIEF_CAPTURE", "RELIEF_FULLSCREEN"};
        if (null_fd >= 0)
            launch.descriptors.push_back({null_fd, 0});
        launch.descriptors.push_back({output_fd_, 1});
        launch.descriptors.push_back({output_fd_, 2});
        launch.descriptors.push_back({frames[1], kFrameFd});
        pid_ = launch_program(launch, error);
        ::close(frames[1]);
        if (null_fd >= 0)
            ::close(null_fd);
        return pid_ > 0;
    }

    int frames_fd() const { return frames_fd_; }
    int output_fd() const { return output_fd_; }

    // Waits for the program's own end; its wait status.
    int wait() {
        const int status = wait_for_program(pid_);
        pid_ = -1;
        return status;
    }

    // Ends the program, which would otherwise go on: the recording has what it needs.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // A program blocked writing its next frame learns of the end from the pipe.
            close_frames();
            wait();
        }
        close_frames();
        if (output_fd_ >= 0) {
            ::close(output_fd_);
            output_fd_ = -1;
        }
    }

  private:
    void close_frames() {
        if (frames_fd_ >= 0) {
            ::close(frames_fd_);
            frames_fd_ = -1;
        }
    }

    pid_t pid_ = -1;
    int frames_fd_ = -1;
    int output_fd_ = -1;
};

// The temporary file the encoder fills, removed unless it was placed under the output's name.
class TemporaryOutput {
  public:
    ~TemporaryOutput() { discard(); }
    bool make(const std::filesystem::path& output, std::string& error) {
        std::filesystem::path temporary;
        const int fd = create_temporary_beside(output, temporary);
        if (fd < 0) {
            error = "cannot write " + output.string() + ": " + std::strerror(errno);
            return false;
        }
        ::close(fd);
        path_ = temporary;
        return true;
    }
    const std::filesystem::path& path() const { return path_; }
    void discard() {
        if (!path_.empty())
            ::unlink(path_.c_str());
        path_.clear();
    }
    bool place(const std::filesystem::path& output, std::string& error) {
        const bool placed = place_temporary(path_, output, Placing::ReplaceRegularFile, error);
        path_.clear();  // placed, or removed by place_temporary
        return placed;
    }

  private:
    std::filesystem::path path_;
};

std::unique_ptr<FrameEncoder> make_encoder(const RecordingEncoders& encoders,
                                           RecordingFormat format, const EncoderFile& file,
                                           unsigned scale, std::string& error) {
    switch (format) {
        case RecordingFormat::Gif:
            return encoders.make_gif_encoder(file, scale, error);
        case RecordingFormat::Mp4:
            return encoders.make_video_encoder(file, VideoCodec::H264, scale, error);
        case RecordingFormat::WebM:
            return encoders.make_video_encoder(file, VideoCodec::Vp9, scale, error);
    }
    return nullptr;
}

struct Recorded {
    uint32_t refreshes = 0;
    bool program_ended = false;  // before the length asked for, by its keys
};

// Runs the program and feeds its frames to the encoder until the length is reached or the
// program ends.
std::optional<Recorded> record_frames(const RecordRequest& request,
                                      const std::filesystem::path& binary, const RunFolder& folder,
                                      FrameEncoder& encoder, std::optional<uint32_t> length,
                                      Failure& failure) {
    RecordedProgram program;
    if (!program.start(binary, request.program, folder.path(), recording_keys(request),
                       failure.reason)) {
        failure.status = 1;
        return std::nullopt;
    }
    RecordProgress progress(stderr, ::isatty(STDERR_FILENO) == 1, length);
    FrameRecord record;
    Recorded recorded;
    while (!length || recorded.refreshes < *length) {
        if (!read_record(program.frames_fd(), record)) {
            if (stop_signal != 0)
                return std::nullopt;
            recorded.program_ended = true;
            break;
        }
        if (!encoder.add_frame(record.screen, record.palette, failure.reason)) {
            failure.status = 1;
            return std::nullopt;
        }
        ++recorded.refreshes;
        progress.update(recorded.refreshes);
    }
    progress.clear();
    if (recorded.program_ended) {
        const int status = program.wait();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failure.status = 1;
            failure.reason = "relief-" + request.program + " " + describe_status(status);
            const std::string said = program_output(program.output_fd());
            if (!said.empty())
                failure.reason += "; it said:\n" + said;
            return std::nullopt;
        }
        if (recorded.refreshes == 0) {
            failure.status = 1;
            failure.reason = "relief-" + request.program + " ended before its first frame";
            return std::nullopt;
        }
    }
    return recorded;
}

int fail(const Failure& failure) {
    // Before anything runs the reason holds the user's words (paths, which can hold any byte),
    // shown escaped; a failed recording's reason may quote the program's own lines.
    const std::string reason =
        failure.status == 2 ? printable_text(failure.reason, kMaxReasonChars) : failure.reason;
    std::fprintf(stderr, "relief record: %s\n", reason.c_str());
    return failure.status;
}

}  // namespace

std::optional<RecordingFormat> recording_format(const std::filesystem::path& output) {
    const std::string extension = lower_extension(output);
    if (extension == ".gif")
        return RecordingFormat::Gif;
    if (extension == ".mp4")
        return RecordingFormat::Mp4;
    if (extension == ".webm")
        return RecordingFormat::WebM;
    return std::nullopt;
}

std::optional<RecordingFormat> chosen_format(const RecordRequest& request, std::string& error) {
    const bool to_standard_output = names_standard_output(request.output);
    const std::optional<RecordingFormat> named =
        to_standard_output ? std::nullopt : recording_format(request.output);
    if (request.format && named && *request.format != *named) {
        error = request.output.string() + ": the extension names another format than --format";
        return std::nullopt;
    }
    const std::optional<RecordingFormat> format =
        request.format ? request.format
                       : (to_standard_output ? std::optional(RecordingFormat::Gif) : named);
    if (!format) {
        error = request.output.string() +
                ": the extension says no format relief records (.gif, .mp4 or .webm; or "
                "--format)";
        return std::nullopt;
    }
    if (to_standard_output && *format == RecordingFormat::Mp4) {
        error =
            "an MP4 cannot go to standard output: its index is written after the frames, "
            "into a file; a WebM or a GIF can (--format webm or gif)";
        return std::nullopt;
    }
    return format;
}

std::optional<uint32_t> refreshes_to_record(const RecordRequest& request) {
    if (request.frames)
        return *request.frames;
    if (!request.seconds && !request.keys.empty())
        return std::nullopt;
    const double seconds = request.seconds.value_or(kDefaultRecordedSeconds);
    const double refreshes = std::round(seconds * kRefreshRate / kRefreshTicks);
    return std::max<uint32_t>(1, static_cast<uint32_t>(refreshes));
}

std::string recording_keys(const RecordRequest& request) {
    if (request.keys.empty())
        return kKeyNeverDue;
    if (!refreshes_to_record(request))
        return request.keys;
    return request.keys + "," + kKeyNeverDue;
}

int relief_record(const RecordRequest& request) {
    // Everything that can be checked is, before anything runs or is written.
    std::string why;
    const std::optional<RecordingFormat> format = chosen_format(request, why);
    if (!format)
        return fail({2, why});
    const bool to_standard_output = names_standard_output(request.output);
    if (!to_standard_output && !regular_file_or_none(request.output, why))
        return fail({2, why});
    const unsigned scale = request.scale.value_or(*format == RecordingFormat::Gif ? 1 : 4);
    Failure failure;
    const std::optional<std::filesystem::path> binary =
        find_program_binary(request.program, failure.reason);
    if (!binary)
        return fail({2, failure.reason});
    const std::optional<std::vector<uint8_t>> relief =
        relief_bytes(request.relief, request.import, "record", failure.reason);
    if (!relief)
        return fail({2, failure.reason});
    const RecordingEncoders* encoders = load_recording_encoders(failure.reason);
    if (encoders == nullptr)
        return fail({2, failure.reason});

    // From here on a signal ends the recording by the way that removes what it wrote. Reads
    // are not restarted, so the recorder notices it at once.
    catch_command_signals(note_stop_signal, 0);
    if (!signal_ignored(SIGXFSZ)) {
        struct sigaction past_the_limit {};
        past_the_limit.sa_sigaction = let_the_write_fail;
        past_the_limit.sa_flags = SA_SIGINFO;
        sigemptyset(&past_the_limit.sa_mask);
        ::sigaction(SIGXFSZ, &past_the_limit, nullptr);
    }

    // Binary data is refused a terminal before anything runs; SIGPIPE's handler, set after the
    // others, makes a reader that has gone a failed write.
    if (to_standard_output && !take_standard_output_for_data(failure.reason))
        return fail({2, failure.reason});

    TemporaryOutput temporary;
    if (!to_standard_output && !temporary.make(request.output, failure.reason))
        return fail({2, failure.reason});
    // The output as every later line names it: a path can hold any byte.
    const std::string shown = printable_text(output_name(request.output), kMaxReasonChars);
    const EncoderFile file = to_standard_output ? EncoderFile(STDOUT_FILENO, shown)
                                                : EncoderFile(temporary.path(), shown);
    std::unique_ptr<FrameEncoder> encoder =
        make_encoder(*encoders, *format, file, scale, failure.reason);
    if (!encoder)
        return fail({2, failure.reason});
    std::optional<RunFolder> folder = RunFolder::make(*relief, failure.reason);
    if (!folder)
        return fail({1, failure.reason});

    const auto started = std::chrono::steady_clock::now();
    const std::optional<uint32_t> length = refreshes_to_record(request);
    const std::optional<Recorded> recorded =
        record_frames(request, *binary, *folder, *encoder, length, failure);
    if (stop_signal == 0 && recorded && !encoder->finish(failure.reason))
        failure.status = 1;
    // Whatever ended the recording, nothing of it is left under a temporary name.
    const unsigned pictures = encoder->frames_stored();
    encoder.reset();
    if (stop_signal != 0) {
        folder.reset();
        temporary.discard();
        end_by_signal(stop_signal);
    }
    if (!recorded || failure.status != 0)
        return fail(failure);
    if (!to_standard_output && !temporary.place(request.output, failure.reason))
        return fail({1, printable_text(failure.reason, kMaxReasonChars)});

    const double made_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A stream's size is the reader's to see.
    std::string size;
    if (!to_standard_output) {
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(request.output, ec);
        size = ", " + (ec ? std::string("?") : size_text(bytes));
    }
    const unsigned width = 320 * scale;
    const unsigned height = 240 * scale;
    char figures[256];
    std::snprintf(
        figures, sizeof figures, "%s (%.2f s at 70.086 Hz%s) in %s, %u x %u%s, made in %.1f s\n",
        counted(recorded->refreshes, "refresh", "refreshes").c_str(),
        recorded->refreshes * double(kRefreshTicks) / kRefreshRate,
        recorded->program_ended ? ", until the program ended" : "",
        counted(pictures, "picture", "pictures").c_str(), width, height, size.c_str(), made_s);
    const std::string line = shown + ": " + figures;
    // With the recording on standard output, the line that sums it up goes with the messages.
    if (to_standard_output) {
        std::fputs(line.c_str(), stderr);
        return 0;
    }
    if (!write_standard_output(line, why))
        return fail({1, why});
    return 0;
}

}  // namespace relief::cli
