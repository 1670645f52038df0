/*
 * Runs a picture's import through call_contained and carries its result across the process
 * boundary as bytes. The child packs one tag byte followed by either the heights or the text of a
 * reason; the parent checks the tag and size and rebuilds the relief or the error from them.
 */
#include "cli/import/contained_import.h"

#include <algorithm>

#include "cli/import/contained_call.h"

namespace relief::cli {

namespace {

// The child's reply: a relief, the relief of a picture of one shade, or a reason.
constexpr uint8_t kReliefReply = 'R';
constexpr uint8_t kOneShadeReply = 'F';
constexpr uint8_t kReasonReply = 'E';

}  // namespace

std::optional<PictureRelief> import_picture_contained(const PictureDecoding& decoding,
                                                      std::span<const uint8_t> bytes,
                                                      const ImportOptions& options,
                                                      std::string& error) {
    const ContainedReply answer = call_contained(
        [&] {
            // The child works on its own copy of memory, so setting error there would not reach
            // the caller; the reason has to travel in the reply.
            std::string reason;
            const std::optional<PictureRelief> relief =
                decoding.import_picture_bytes(bytes, options, reason);
            std::vector<uint8_t> reply;
            reply.reserve(1 + (relief ? kSurfaceBytes : reason.size()));
            if (relief) {
                reply.push_back(relief->one_shade ? kOneShadeReply : kReliefReply);
                reply.insert(reply.end(), relief->heights.begin(), relief->heights.end());
            } else {
                reply.push_back(kReasonReply);
                reply.insert(reply.end(), reason.begin(), reason.end());
            }
            return reply;
        },
        {kImportDataBytes, kImportCpuSeconds});
    if (!answer.completed) {
        // The failure is worded to follow "the decoder", as in "the decoder used up its 9 s of
        // processor time".
        error = "cannot be decoded: the decoder " + answer.failure;
        return std::nullopt;
    }
    const std::vector<uint8_t>& reply = answer.reply;
    // The exact size is checked along with the tag because std::copy takes its length from the
    // reply and does not check the bounds of heights.
    if (reply.size() == 1 + kSurfaceBytes &&
        (reply[0] == kReliefReply || reply[0] == kOneShadeReply)) {
        PictureRelief relief;
        std::copy(reply.begin() + 1, reply.end(), relief.heights.begin());
        relief.one_shade = reply[0] == kOneShadeReply;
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
