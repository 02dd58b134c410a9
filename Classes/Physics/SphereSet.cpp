/*
 * Builds a sphere set that adopts the given id, radius and offset arrays and allocates zeroed
 * centres, offsetTotal floats but at least one; the destructor frees all four with delete[].
 */
#include "SphereSet.h"

namespace Physics {

SphereSet::SphereSet(ParticleSystem* owner, float* radii, int radiusTotal, float* localOffsets, int offsetTotal,
                     int* idTable, int idTotal)
    : ids(idTable),
      positions(new float[offsetTotal > 0 ? offsetTotal : 1]()),
      system(owner),
      radiusSq(radii),
      offsets(localOffsets),
      radiusCount(radiusTotal),
      offsetCount(offsetTotal),
      idCount(idTotal) {}

SphereSet::~SphereSet() {
    delete[] ids;
    delete[] positions;
    delete[] radiusSq;
    delete[] offsets;
}

}  // namespace Physics
