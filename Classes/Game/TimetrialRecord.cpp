#include "TimetrialRecord.h"

#include "FileBytes.h"
#include "SVOut.h"

using SelvaEngine::String;

TimetrialRecord::TimetrialRecord(int ghostId)
    : keyframes(nullptr), id(ghostId), recordTime(0xFFFFFFFFu), unused{-1, -1, -1}, name(nullptr) {}

TimetrialRecord::~TimetrialRecord() {
    delete name;
    if (!keyframes) return;
    for (unsigned int i = 0; i < keyframes->length; ++i) {
        delete keyframes->elements[i];
        keyframes->elements[i] = nullptr;
    }
    ArrayRemoveAll(*keyframes);
}

String TimetrialRecord::FileName() const {
    String number;
    number.Set(static_cast<long long>(id));
    return String("zelt_pavo_", false) + number;
}

std::vector<unsigned char> TimetrialRecord::FileBytes() const {
    ByteOut out;
    unsigned int const count = keyframes ? keyframes->length : 0;
    out.I32(id);
    out.U32(recordTime);
    out.U32(count);
    // The recorder reads the car's axis vectors as the rows of its rotation,
    // so the stored quaternion is the inverse (conjugate) of the car's
    // orientation; the replay reads it back the same way.
    for (unsigned int i = 0; i < count; ++i) {
        CarKeyFrame const* k = keyframes->elements[i];
        CarKeyFrame const zero{};
        if (!k) k = &zero;
        for (float v : {k->qx, k->qy, k->qz, k->qw, k->x, k->y, k->z}) out.F32(v);
        out.I64(k->time);
    }
    return out.bytes;
}

void TimetrialRecord::Save() {
    String file = FileName();
    if (!WriteFileBytes(file, FileBytes())) {
        char* text = file.GetSVChar();
        SVOut("The ghost file %s could not be written\n", text);
        delete[] text;
    }
}
