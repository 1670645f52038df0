#include "cli/import/import_picture.h"

#include <algorithm>

#include "cli/import/contained_call.h"
#include "cli/import/decode_image.h"

namespace relief::cli {

namespace {

// The child's reply: a relief, or a reason.
constexpr uint8_t kReliefReply = 'R';
constexpr uint8_t kReasonReply = 'E';

}  // namespace

std::optional<Relief> import_picture_bytes(std::span<const uint8_t> bytes,
                                           const ImportOptions& options, std::string& error) {
    std::optional<LumaPicture> luma = decode_luma(bytes, options.fit, error);
    if (!luma)
        return std::nullopt;
    return import_picture(std::move(*luma), options);
}

std::optional<Relief> import_picture_contained(std::span<const uint8_t> bytes,
                                               const ImportOptions& options, std::string& error) {
    const ContainedReply answer = call_contained(
        [&] {
            std::string reason;
            const std::optional<Relief> relief = import_picture_bytes(bytes, options, reason);
            std::vector<uint8_t> reply;
            reply.reserve(1 + (relief ? kSurfaceBytes : reason.size()));
            reply.push_back(relief ? kReliefReply : kReasonReply);
            if (relief)
                reply.insert(reply.end(), relief->begin(), relief->end());
            else
                reply.insert(reply.end(), reason.begin(), reason.end());
            return reply;
        },
        {kImportDataBytes, kImportCpuSeconds});
    if (!answer.completed) {
        error = "cannot be decoded: the decoder " + answer.failure;
        return std::nullopt;
    }
    const std::vector<uint8_t>& reply = answer.reply;
    if (reply.size() == 1 + kSurfaceBytes && reply[0] == kReliefReply) {
        Relief relief;
        std::copy(reply.begin() + 1, reply.end(), relief.begin());
        return relief;
    }
    if (!reply.empty() && reply[0] == kReasonReply) {
        error.assign(reply.begin() + 1, reply.end());
        return std::nullopt;
    }
    error = "cannot be decoded: the decoder replied nothing relief understands";
    return std::nullopt;
}

}  // namespace relief::cli
