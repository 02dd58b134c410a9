#pragma once
// Device codes from the model identifier, and what each class of device gets.

namespace SelvaEngine {
class String;
}

// 1 the simulator, 2..12 known phone, pod and pad models, 13 anything else.
int DeviceCodeOf(SelvaEngine::String const& model);
// Render quality, far plane, pipeline and particle reduction of that code.
void ApplyDeviceCode(int code);
