#include "SkidSystem.h"

SkidSystem::SkidSystem(SelvaEngine::PaintCanvas* c, int n, unsigned m, unsigned p, float wx, float wz, float w)
    : canvas(c),
      sections(n),
      material(m),
      parent(p),
      x(wx),
      z(wz),
      halfWidth(w),
      newSection(true),
      emitted(0),
      breaks(0),
      renders(0) {}
