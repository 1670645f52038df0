/*
 * Gets the encoders' table by passing the module's file name and its exported function's name to
 * relief_module_table.
 */
#include "cli/record/recording_encoders.h"
#include "support/relief_module.h"

namespace relief::cli {

const RecordingEncoders* load_recording_encoders(std::string& error) {
    return relief_module_table<RecordingEncoders>("relief-record.so", kRecordingEncodersEntry,
                                                  "the recording encoders", error);
}

}  // namespace relief::cli
