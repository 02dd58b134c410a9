#pragma once
// A time-trial ghost: the keyframes of a record run with its id and time,
// written to "zelt_pavo_" + id in the writable root. Written, never read back.

#include <vector>

#include "Array.h"
#include "String.h"

// One sample of the car's pose.
struct CarKeyFrame {
    float qx, qy, qz, qw;  // rotation quaternion
    float x, y, z;         // position
    long long time;        // race time in milliseconds
    int value1, value2;    // recorder data; not stored in the ghost file
};

class TimetrialRecord {
public:
    explicit TimetrialRecord(int id);
    // Deletes the keyframes and empties the array handed over; the array
    // object itself stays with whoever created it.
    ~TimetrialRecord();
    TimetrialRecord(TimetrialRecord const&) = delete;
    TimetrialRecord& operator=(TimetrialRecord const&) = delete;

    void SetRecordTime(unsigned int time) { recordTime = time; }
    unsigned int GetRecordTime() const { return recordTime; }
    // Takes over the keyframes (not the array); a previous array is not freed.
    void SetKeyFrames(Array<CarKeyFrame*>* frames) { keyframes = frames; }
    Array<CarKeyFrame*>* GetKeyFrames() const { return keyframes; }
    bool HasGhost() const { return keyframes && keyframes->length > 0; }
    // Replaces the ghost file; a failed write keeps the old one and prints a line.
    void Save();

    // The file's name and bytes.
    SelvaEngine::String FileName() const;
    std::vector<unsigned char> FileBytes() const;

    Array<CarKeyFrame*>* keyframes;
    int id;
    unsigned int recordTime;
    int unused[3];
    SelvaEngine::String* name;
};
