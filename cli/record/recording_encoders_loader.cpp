#include "cli/record/recording_encoders.h"
#include "support/relief_module.h"

namespace relief::cli {

const RecordingEncoders* load_recording_encoders(std::string& error) {
    static const RecordingEncoders* loaded = nullptr;
    if (loaded == nullptr) {
        const auto entry = reinterpret_cast<const RecordingEncoders* (*)()>(relief_module_entry(
            "relief-record.so", kRecordingEncodersEntry, "the recording encoders", error));
        if (entry != nullptr)
            loaded = entry();
    }
    return loaded;
}

}  // namespace relief::cli
