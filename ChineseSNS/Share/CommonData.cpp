/*
 * A single instance for the whole run, made on the first call.
 */
#include "CommonData.h"

CommonData& CommonData::sharedData() {
    static CommonData data;
    return data;
}
