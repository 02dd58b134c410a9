#pragma once
// Result codes of the audio kit. 0 is success; 36 is fixed for stale or
// unknown handles because the sound service tests for that number.

namespace audio {

enum Result : int {
    OK = 0,
    ERR_INTERNAL = 1,
    ERR_INVALID_PARAM = 2,
    ERR_UNINITIALIZED = 3,
    ERR_OUTPUT_INIT = 4,
    ERR_FILE_NOTFOUND = 5,
    ERR_FILE_BAD = 6,
    ERR_EVENT_NOTFOUND = 7,
    ERR_CATEGORY_NOTFOUND = 8,
    ERR_PROJECT_NOTFOUND = 9,
    ERR_EVENT_INFOONLY = 10,
    ERR_EVENT_FAILED = 11,
    ERR_PARAMETER_NOTFOUND = 12,
    ERR_PROPERTY_NOTFOUND = 13,
    ERR_REVERB_NOTFOUND = 14,
    ERR_SAMPLE_BAD = 15,
    ERR_PATH_UNSAFE = 16,
    ERR_CHANNEL_ALLOC = 17,
    ERR_INVALID_HANDLE = 36,
};

// The kit's text for a result code; "Unknown error." for codes it does not use.
const char* ErrorString(int result);

}  // namespace audio
