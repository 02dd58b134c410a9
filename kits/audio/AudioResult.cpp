/*
 * Maps each result code of the audio kit to a fixed English sentence that can be shown or logged.
 */
#include "audio/AudioResult.h"

namespace audio {

// The code comes in as a plain int, so any number can be passed, not only a Result; the switch
// matches the enum values and sends everything else, such as 18 or a negative number, to the
// default text.
const char* ErrorString(int result) {
    switch (result) {
        case OK: return "No errors.";
        case ERR_INTERNAL: return "An internal error occurred in the audio kit.";
        case ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
        case ERR_UNINITIALIZED: return "The event system has not been initialised or has no project loaded.";
        case ERR_OUTPUT_INIT: return "No audio output device could be opened.";
        case ERR_FILE_NOTFOUND: return "File not found.";
        case ERR_FILE_BAD: return "Error loading file: it is malformed or of an unknown version.";
        case ERR_EVENT_NOTFOUND: return "The project holds no event with that id.";
        case ERR_CATEGORY_NOTFOUND: return "The project holds no category of that name.";
        case ERR_PROJECT_NOTFOUND: return "No project is loaded at that index.";
        case ERR_EVENT_INFOONLY: return "This operation needs a playable instance, not an info-only event.";
        case ERR_EVENT_FAILED: return "The event has reached its instance limit and steals none.";
        case ERR_PARAMETER_NOTFOUND: return "The event has no parameter at that index.";
        case ERR_PROPERTY_NOTFOUND: return "The event has no property of that name.";
        case ERR_REVERB_NOTFOUND: return "The project holds no reverb preset at that index.";
        case ERR_SAMPLE_BAD: return "A sample file could not be decoded.";
        case ERR_PATH_UNSAFE: return "A sample path leaves the sound folder.";
        case ERR_CHANNEL_ALLOC: return "Every channel is in use.";
        // ERR_INVALID_HANDLE is 36 while the other codes end at 17, so every number from 18 to 35
        // falls through to "Unknown error."
        case ERR_INVALID_HANDLE: return "An invalid object handle was used.";
        default: return "Unknown error.";
    }
}

}  // namespace audio
