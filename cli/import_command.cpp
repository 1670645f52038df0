#include "cli/import_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "cli/help_text.h"
#include "cli/import/contained_import.h"
#include "cli/import/input_file.h"
#include "cli/import/picture_decoding.h"
#include "cli/standard_output.h"
#include "core/printable_text.h"
#include "support/replace_file.h"

namespace relief::cli {

namespace {

// Two paths and a reason fit.
constexpr std::size_t kMaxLineChars = 8192;

// Whether a and b are one file: the same device and inode when both exist (a hard link, a
// symbolic link, another spelling), the same path made absolute when neither does. Standard
// input is the file it was redirected from.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto stat_of = [](const std::filesystem::path& path, struct stat& status) {
        return names_standard_input(path) ? ::fstat(STDIN_FILENO, &status) == 0
                                          : ::stat(path.c_str(), &status) == 0;
    };
    struct stat sa {};
    struct stat sb {};
    const bool a_exists = stat_of(a, sa);
    const bool b_exists = stat_of(b, sb);
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec;
    return !a_exists && !b_exists &&
           std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec) ==
               std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
}

void say(const std::string& line) {
    // Paths and decoders' words can hold any byte; none reaches the terminal as it is.
    std::fprintf(stderr, "relief import: %s\n", printable_text(line, kMaxLineChars).c_str());
}

// Writes the relief and the preview under temporary names, and only once both are whole puts
// them in place; a relief for standard output goes there once the preview's file is written.
// 0, or the status of the failure with its reason in error.
int write_outputs(const ImportRequest& request, const Relief& relief, std::string& error) {
    std::optional<std::vector<uint8_t>> preview;
    if (!request.preview.empty()) {
        const PictureDecoding* decoding = load_picture_decoding(error);
        if (decoding == nullptr)
            return 2;
        if (!(preview = decoding->preview_png(relief, error))) {
            error = request.preview.string() + ": " + error;
            return 2;
        }
    }
    if (names_standard_output(request.output)) {
        std::filesystem::path preview_temporary;
        if (preview && !write_temporary_beside(request.preview, *preview, preview_temporary, error))
            return 2;
        if (!write_standard_output({reinterpret_cast<const char*>(relief.data()), relief.size()},
                                   error)) {
            if (preview)
                ::unlink(preview_temporary.c_str());
            return 1;
        }
        return !preview || place_temporary(preview_temporary, request.preview,
                                           Placing::ReplaceRegularFile, error)
                   ? 0
                   : 2;
    }
    std::filesystem::path relief_temporary;
    if (!write_temporary_beside(request.output, relief, relief_temporary, error))
        return 2;
    std::filesystem::path preview_temporary;
    if (preview && !write_temporary_beside(request.preview, *preview, preview_temporary, error)) {
        ::unlink(relief_temporary.c_str());
        return 2;
    }
    if (!place_temporary(relief_temporary, request.output, Placing::ReplaceRegularFile, error)) {
        if (preview)
            ::unlink(preview_temporary.c_str());
        return 2;
    }
    return !preview || place_temporary(preview_temporary, request.preview,
                                       Placing::ReplaceRegularFile, error)
               ? 0
               : 2;
}

}  // namespace

std::optional<Relief> import_picture_file_bytes(const std::filesystem::path& picture,
                                                std::span<const uint8_t> bytes,
                                                const ImportOptions& options,
                                                std::string_view subcommand, std::string& error) {
    const PictureDecoding* decoding = load_picture_decoding(error);
    if (decoding == nullptr)
        return std::nullopt;
    std::string why;
    const std::optional<PictureRelief> relief =
        import_picture_contained(*decoding, bytes, options, why);
    if (!relief) {
        error = input_name(picture) + ": " + why;
        return std::nullopt;
    }
    if (relief->one_shade) {
        const std::string warning =
            input_name(picture) + ": the picture has one shade: the relief is flat";
        std::fprintf(stderr, "relief %.*s: %s\n", static_cast<int>(subcommand.size()),
                     subcommand.data(), printable_text(warning, kMaxLineChars).c_str());
    }
    return relief->heights;
}

bool outputs_allowed(const ImportRequest& request, std::string& error) {
    const bool preview = !request.preview.empty();
    if (preview && names_standard_output(request.preview)) {
        error =
            "the preview goes to a file: standard output can take one output, the relief "
            "(-o -)";
        return false;
    }
    if (names_standard_output(request.output))
        return !preview || regular_file_or_none(request.preview, error);
    if (!regular_file_or_none(request.output, error) ||
        (preview && !regular_file_or_none(request.preview, error)))
        return false;
    for (const std::filesystem::path* output : {&request.output, &request.preview}) {
        if (!output->empty() && same_file(*output, request.picture)) {
            error = output->string() + ": is the picture itself; the import would replace it";
            return false;
        }
    }
    if (preview && same_file(request.output, request.preview)) {
        error = request.output.string() + ": named as both the relief and the preview";
        return false;
    }
    return true;
}

int relief_import(const ImportRequest& request) {
    std::string error;
    // The outputs are looked at before the picture is decoded, and again as they are placed.
    if (!outputs_allowed(request, error) ||
        (names_standard_output(request.output) && !take_standard_output_for_data(error))) {
        say(error);
        return 2;
    }
    const std::optional<std::vector<uint8_t>> bytes = read_input_file(request.picture, error);
    std::optional<Relief> relief;
    if (!bytes || !(relief = import_picture_file_bytes(request.picture, *bytes, request.options,
                                                       "import", error))) {
        say(error);
        return 2;
    }
    const int status = write_outputs(request, *relief, error);
    if (status != 0)
        say(error);
    return status;
}

}  // namespace relief::cli
