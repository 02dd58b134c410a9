/*
 * Builds the kTextCount text records of one language. Every slot starts as a numbered placeholder,
 * then the English wording of the screen roles and the car data from SampleCars are laid over
 * fixed indices. For any language other than English, each record is then passed through that
 * language's wording table. English text is the key into each table, so a text with no entry stays
 * English, and names or figures pass through unchanged, except power values ending in " hp)".
 * LanguageFileName maps the same language ids to bundle file names.
 */
#include "SampleTexts.h"

#include <map>

#include "SampleCars.h"
#include "texts/Wording.h"

namespace tools {

namespace {

const char* const kFileNames[kLanguageCount] = {"gb.lang", "de.lang", "fr.lang", "it.lang",  "es.lang",
                                                "ru.lang", "pl.lang", "pt.lang", "cz.lang",  "ar.lang",
                                                "zs.lang", "zt.lang", "ptl.lang", "mex.lang"};

// Index -> English wording of the texts the screens show by role.
std::map<int, std::string> const& EnglishRoles() {
    // Built once on first call and returned by reference. Indices 102 to 200 and 212 to 217 are
    // absent because AddCarTexts fills them. Some roles repeat the same English text (4 and 53),
    // and those translate alike.
    static std::map<int, std::string> const texts = {
        {0, "PERFECT"},
        {1, "PIN HIT"},
        {2, "SEC"},
        {3, "GATE MISSED"},
        {4, "TIME TRIAL"},
        {5, "SLALOM"},
        {6, "BRAKE TEST"},
        {7, "STAGE"},
        {8, "LAP"},
        {9, "Tap the screen to start"},
        {10, "READY"},
        {11, "GO!"},
        {12, "FINISH"},
        {13, "DISQUALIFIED"},
        {14, "WRONG WAY"},
        {15, "NEW RECORD"},
        {16, "GHOST"},
        {17, "Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new "
             "record. Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with "
             "the pedal at the bottom of the screen, the Down key or Space."},
        {18, "Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. "
             "Shift up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first "
             "board showing a speed your car has reached, and stop inside the marked zone with the pedal at the "
             "bottom of the screen, the Down key or Space. The shorter your braking distance, the better your result."},
        {19, "Pass the cones alternately on the left and on the right, through the gate beside each one. Every "
             "cone you hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and "
             "Right arrow keys) or with the arrows on the screen."},
        {20, "Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the "
             "first board showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key "
             "or Space."},
        {21, "Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands "
             "still inside the zone."},
        {22, "BACK"},
        {23, "Choose a car in the showroom, pick its colour and rims, then start one of three race modes:"},
        {24, "Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on "
             "the screen. The pedals lie along the bottom of the screen: brake there or with the Down key or "
             "Space; without auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or "
             "down or press A or Z. Esc pauses the race. Change the controls in the options."},
        {25, "CARS"},
        {26, "SCORES"},
        {27, "OPTIONS"},
        {28, "EXTRAS"},
        {29, "CONTROLS"},
        {30, "SOUND"},
        {31, "GUIDE"},
        {32, "ABOUT"},
        {33, "CHOOSE YOUR CAR"},
        {34, "RACE"},
        {35, "COLOURS"},
        {36, "RIMS"},
        {37, "DATA"},
        {38, "MORE"},
        {39, "WEB SITE"},
        {40, "DEALERS"},
        {41, "CONTACT"},
        {42, "Contact saved"},
        {43, "Contact not saved"},
        {44, "MAP"},
        {45, "CALL"},
        {46, "E-MAIL"},
        {47, "Your enquiry"},
        {48, "Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards"},
        {49, "SEARCH"},
        {50, "YES"},
        {51, "NO"},
        {52, "OK"},
        {53, "TIME TRIAL"},
        {54, "SLALOM"},
        {55, "BRAKE TEST"},
        {56, "No dealer could be found near your position. Please try again later."},
        {57, "The photo could not be saved."},
        {58, "The photo was saved to your photo album."},
        {59, "https://www.quenta-cars.example/"},
        {60, "https://www.ashcombe.example/"},
        {61, "https://www.molvera.example/"},
        {62, "https://www.brastoni.example/"},
        {63, "https://www.tolvani.example/"},
        {64, "https://www.zelt-auto.example/"},
        {65, "COLOURS"},
        {66, "RIMS"},
        {67, "RACE MODE"},
        {68, "Searching for dealers..."},
        {69, "LOADING"},
        {70, "RESUME"},
        {71, "RESTART"},
        {72, "QUIT"},
        {73, "Do you really want to restart the race?"},
        {74, "Do you really want to quit the race?"},
        {75, "HOW TO RACE"},
        {76, "PAUSE"},
        {77, "RACE AGAIN"},
        {78, "SHOWROOM"},
        {79, "SCORES"},
        {80, "RESULTS"},
        {81, "NEW RECORD"},
        {82, "YOUR RESULT"},
        {83, "TIME"},
        {84, "RECORD"},
        {85, "GAME MUSIC"},
        {86, "MY MUSIC"},
        {87, "MUSIC VOLUME"},
        {88, "EFFECTS VOLUME"},
        {89, "TILT ← →"},
        {90, "TOUCH"},
        {91, "SENSITIVITY"},
        {92, "MANUAL GEARS"},
        {93, "AUTO GAS"},
        {94, "Engine"},
        {95, "Displacement"},
        {96, "Power"},
        {97, "Torque"},
        {98, "0-100 km/h"},
        {99, "Top speed"},
        {100, "Weight"},
        {101, "Drive"},
        {201, "I just drove the <CAR> in <TIME>. Can you beat my time?"},
        {202, "Look at my <CAR> in the showroom!"},
        {203, "VELMIRA SHOWROOM"},
        {204, "Version"},
        {205, "Cars, names and data in this sample set are invented. Made with our own engine."},
        {206, "Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down."},
        {207, "Automatic gears: the car shifts for you."},
        {208, "Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie "
             "along the bottom of the screen."},
        {209, "Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down "
             "key or Space."},
        {210, "Tilt the device or hold the Left and Right arrow keys to steer."},
        {211, "Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode."},
        {218, "NO TIME"},
    };
    return texts;
}

// Car names, colours, rims and technical values in their fixed index blocks.
void AddCarTexts(std::vector<std::string>& t) {
    // One car's slots: the car index passed to Car(), then the first text index of its name, its
    // colours, its rims and its eight technical values.
    struct Block {
        int car, name, colours, rims, tech;
    };
    // The blocks tile 102 to 200 without gaps. The first holds name 102, colours 103 to 107, rims
    // 108 to 112 and values 113 to 120, and the next block starts at 121. The distance from one
    // start to the next is a car's room, so car 1 fits five colours (122 to 126) and one rim
    // (127). More colours or rims than that would land in the next field.
    Block const blocks[] = {{5, 102, 103, 108, 113}, {1, 121, 122, 127, 128}, {0, 136, 137, 142, 143},
                            {4, 151, 152, 157, 162}, {2, 170, 171, 174, 175}, {3, 183, 184, 189, 193}};
    for (Block const& b : blocks) {
        CarStyle const& car = Car(b.car);
        t[b.name] = car.model;
        for (int k = 0; k < car.colourCount; ++k) t[b.colours + k] = car.paints[k].name;
        for (int k = 0; k < car.rimCount; ++k) t[b.rims + k] = car.rims[k];
        // The value count is fixed at eight, which is why each following block begins eight
        // indices after tech.
        for (int k = 0; k < 8; ++k) t[b.tech + k] = car.techValues[k];
    }
    // Brands sit outside the blocks and are indexed by car: car 0 at 217, car 1 at 212, and so on.
    int const brandText[kCarCount] = {217, 212, 213, 214, 215, 216};
    for (int c = 0; c < kCarCount; ++c) t[brandText[c]] = Car(c).brand;
}

// The wording of each language by id; English (0) has none.
LanguageWording const* WordingOf(int language) {
    using Table = LanguageWording const& (*)();
    // Each entry is a function that returns its table; slot 0 is null because English needs no
    // translation.
    static Table const tables[kLanguageCount] = {
        nullptr,        GermanWording,  FrenchWording,           ItalianWording,
        SpanishWording, RussianWording, PolishWording,           BrazilianPortugueseWording,
        CzechWording,   ArabicWording,  SimplifiedChineseWording, TraditionalChineseWording,
        PortugalPortugueseWording, MexicanSpanishWording};
    // Only ids 1 to 13 call a table. Id 0 and any out-of-range id give null, which GameTexts takes
    // as "keep the English texts".
    return language > 0 && language < kLanguageCount ? &tables[language]() : nullptr;
}

// The English text in `language`: its own wording, the power figures with the
// language's unit word, anything else (names, addresses, figures) as it is.
std::string Localise(LanguageWording const& language, std::string const& english) {
    // A match of the whole text in the language's wording takes precedence over the unit rewrite
    // below.
    if (const char* local = Translate(language, english.c_str())) return local;
    std::string const hp = " hp)";
    const char* unit = Translate(language, "hp");
    // Example: for "200 kW (272 hp)" the cut keeps "200 kW (272 " (size minus four, plus one to
    // keep the space), then appends the language's word for "hp" and the closing bracket. Without
    // a translation of "hp" the text is returned as it is.
    if (unit && english.size() > hp.size() && english.compare(english.size() - hp.size(), hp.size(), hp) == 0)
        return english.substr(0, english.size() - hp.size() + 1) + unit + ")";
    return english;
}

}  // namespace

// Out-of-range ids fall back to entry 0, gb.lang, instead of failing.
const char* LanguageFileName(int id) { return id >= 0 && id < kLanguageCount ? kFileNames[id] : kFileNames[0]; }

std::vector<std::string> GameTexts(int language) {
    // Every index used by the roles and blocks must be below kTextCount; the highest in use is
    // 218.
    std::vector<std::string> t(kTextCount);
    // With the current tables every index from 0 to 218 is overwritten below, so a placeholder
    // shows only if a slot loses its entry.
    for (int i = 0; i < kTextCount; ++i) t[i] = "TEXT " + std::to_string(i);
    for (auto const& [index, text] : EnglishRoles()) t[index] = text;
    AddCarTexts(t);
    // Localising after the car texts lets model, colour and rim names translate too when a table
    // has them.
    if (LanguageWording const* wording = WordingOf(language))
        for (std::string& text : t) text = Localise(*wording, text);
    return t;
}

}  // namespace tools
