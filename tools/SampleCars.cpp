/*
 * Holds the fixed table of the six sample cars and returns entries by index, sending any
 * out-of-range index to the first car. Each entry pairs the showroom texts (file stem, brand,
 * model, paint names and colours, rim names, eight technical values) with the body dimensions that
 * the shape code builds each silhouette from.
 */
#include "SampleCars.h"

namespace tools {

namespace {
// Makes an opaque colour from three 0–255 channels, with alpha always 255; being constexpr, it
// lets the whole table below be built at compile time.
constexpr Rgba C(int r, int g, int b) {
    return Rgba{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
}

// Each entry follows CarStyle's field order: stem, brand, model, colourCount, paints, rimCount,
// rims, techValues, then the CarShape. The counts say how many leading array slots are registered,
// so the second car lists seven paints but registers five. Slots left out are value-initialised to
// null names and zero colours. In the shape, cabinStart and cabinEnd are fractions of the length:
// the first car's 0.34 and 0.72 of 440 cm put its glasshouse about 150 cm to 317 cm behind the
// nose.
CarStyle const kCars[kCarCount] = {
    {"zelt_miraso_r", "Zelt", "Zelt Miraso R", 5,
     {{"Racing Red", C(196, 24, 28)}, {"Glacier White", C(236, 238, 240)}, {"Midnight Black", C(22, 22, 26)},
      {"Lime Green", C(120, 200, 40)}, {"Solar Yellow", C(246, 200, 20)}},
     1, {"Forged 10-Spoke"},
     {"V10", "5204 cc", "412 kW (560 hp)", "540 Nm", "3.4 s", "325 km/h", "1380 kg", "All-wheel drive"},
     {440.0f, 196.0f, 116.0f, 34.0f, 262.0f, 0.34f, 0.72f, 0.36f, 0.55f, RoofStyle::Coupe, 10}},
    {"quenta_arvo_rs_coupe", "Quenta", "Quenta Arvo RS Coupe", 5,
     {{"Ice Silver", C(190, 194, 200)}, {"Ocean Blue", C(30, 70, 150)}, {"Phantom Black", C(25, 25, 30)},
      {"Pearl White", C(240, 238, 230)}, {"Sprint Red", C(180, 20, 30)}, {"Graphite Grey", C(80, 84, 90)},
      {"Arctic Blue", C(120, 170, 220)}},
     1, {"Turbine 7-Spoke"},
     {"V8 Biturbo", "4163 cc", "331 kW (450 hp)", "580 Nm", "4.6 s", "280 km/h", "1720 kg", "All-wheel drive"},
     {460.0f, 186.0f, 136.0f, 33.0f, 276.0f, 0.30f, 0.82f, 0.50f, 0.62f, RoofStyle::Coupe, 7}},
    {"ashcombe_meridale_hyperline_convertible", "Ashcombe", "Ashcombe Merid Hyperline Convertible", 3,
     {{"Royal Blue", C(24, 40, 110)}, {"Champagne", C(214, 196, 150)}, {"British Green", C(20, 70, 40)}},
     1, {"Classic 5-Spoke"},
     {"V12", "5935 cc", "380 kW (517 hp)", "620 Nm", "4.3 s", "295 km/h", "1880 kg", "Rear-wheel drive"},
     {472.0f, 190.0f, 126.0f, 35.0f, 280.0f, 0.42f, 0.72f, 0.50f, 0.60f, RoofStyle::Convertible, 5}},
    {"molvera_tressan_gs", "Molvera", "Molvera Tressan GS", 5,
     {{"Rosso Red", C(170, 16, 24)}, {"Bianco White", C(238, 236, 232)}, {"Nero Black", C(20, 20, 22)},
      {"Blu Notte", C(20, 30, 80)}, {"Grigio Silver", C(168, 172, 178)}},
     4, {"Star 5-Spoke", "Twin 6-Spoke", "Mesh 8-Spoke", "Sport 10-Spoke"},
     {"V8", "4691 cc", "323 kW (440 hp)", "490 Nm", "4.7 s", "295 km/h", "1880 kg", "Rear-wheel drive"},
     {490.0f, 192.0f, 134.0f, 35.0f, 294.0f, 0.40f, 0.78f, 0.48f, 0.60f, RoofStyle::Coupe, 5}},
    {"brastoni_palvaro_px480_ventolina", "Brastoni", "Brastoni Palvaro PX480 Ventolina", 5,
     {{"Corsa Orange", C(236, 110, 20)}, {"Titan Grey", C(96, 100, 106)}, {"Argento Silver", C(196, 198, 204)},
      {"Verde Green", C(30, 120, 70)}, {"Nero Black", C(18, 18, 20)}},
     5, {"Split 5-Spoke", "Y 6-Spoke", "Blade 7-Spoke", "Cross 8-Spoke", "Racing 10-Spoke"},
     {"V8", "4497 cc", "419 kW (570 hp)", "540 Nm", "3.4 s", "320 km/h", "1430 kg", "Rear-wheel drive"},
     {452.0f, 194.0f, 118.0f, 34.0f, 264.0f, 0.36f, 0.66f, 0.38f, 0.56f, RoofStyle::Roadster, 5}},
    {"tolvani_oskelo_r", "Tolvani", "Tolvani Oskelo R", 5,
     {{"Giallo Yellow", C(250, 210, 0)}, {"Verde Lime", C(140, 210, 30)}, {"Arancio Orange", C(240, 120, 10)},
      {"Bianco White", C(240, 240, 238)}, {"Nero Black", C(16, 16, 18)}},
     5, {"Apex 5-Spoke", "Delta 6-Spoke", "Fan 7-Spoke", "Wing 8-Spoke", "Race 10-Spoke"},
     {"V12", "6498 cc", "515 kW (700 hp)", "690 Nm", "2.9 s", "350 km/h", "1575 kg", "All-wheel drive"},
     {478.0f, 204.0f, 112.0f, 35.0f, 270.0f, 0.30f, 0.66f, 0.30f, 0.50f, RoofStyle::Coupe, 5}},
};
}  // namespace

// An index below 0 or at or above kCarCount gives car 0 instead of reading past the table, so
// Car(-1) and Car(6) both return the first entry.
CarStyle const& Car(int index) { return kCars[index < 0 || index >= kCarCount ? 0 : index]; }

}  // namespace tools
