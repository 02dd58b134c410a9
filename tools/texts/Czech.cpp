/*
 * Supplies the Czech texts as an array of English-to-Czech pairs in an unnamed namespace. Other
 * code can read the array only through CzechWording, which wraps it and its row count in a single
 * LanguageWording built on first use. Nothing is written after that, so every caller sees the same
 * read-only data. The file has the same shape as the other language files: the array first, then
 * one accessor whose static object refers to it.
 */
#include "Wording.h"

namespace tools {

namespace {

// Each row pairs an English text on the left with its Czech text on the right; the heading
// comments only group rows and have no effect on the array. Some rows keep the English word, such
// as SLALOM, OK and E-MAIL, and are listed anyway. SCORES and RESULTS get different texts,
// VÝSLEDKY and VÝSLEDKY ZÁVODU, so the two labels stay distinct on screen. The tokens <CAR> and
// <TIME> appear unchanged in the Czech share texts, and the enquiry mail keeps its \n\n breaks.
// Letters such as Č and Ř, and the arrows ← →, are non-ASCII, so the source file's encoding
// decides their bytes.
Wording const kCzech[] = {
    // Race HUD
    {"PERFECT", "PERFEKTNÍ"},
    {"PIN HIT", "KUŽEL SRAŽEN"},
    {"SEC", "S"},
    {"GATE MISSED", "BRANKA VYNECHÁNA"},
    {"TIME TRIAL", "JÍZDA NA ČAS"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "TEST BRZD"},
    {"STAGE", "ÚSEK"},
    {"LAP", "KOLO"},
    {"Tap the screen to start", "Klepnutím na obrazovku začnete"},
    {"READY", "PŘIPRAVIT"},
    {"GO!", "START!"},
    {"FINISH", "CÍL"},
    {"DISQUALIFIED", "DISKVALIFIKACE"},
    {"WRONG WAY", "ŠPATNÝ SMĚR"},
    {"NEW RECORD", "NOVÝ REKORD"},
    {"GHOST", "DUCH"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Projeďte trať co nejrychleji. Kolo dělí tři úseky; překonejte svůj nejlepší čas a vytvořte nový rekord. "
     "Řiďte nakláněním zařízení (šipky vlevo a vpravo na klávesnici) nebo šipkami na obrazovce; brzděte pedálem "
     "dole na obrazovce, šipkou dolů nebo mezerníkem."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Zde řadíte sami: přejeďte nahoru nebo stiskněte A pro vyšší rychlostní stupeň, přejeďte dolů nebo stiskněte "
     "Z pro nižší. Vyšší stupeň zařaďte vždy, když se ukazatel otáček naplní. Tabule u trati ukazují rychlosti: "
     "brzděte u první tabule s rychlostí, jíž vaše auto už dosáhlo, a zastavte ho ve vyznačené zóně pedálem dole "
     "na obrazovce, šipkou dolů nebo mezerníkem. Čím kratší brzdná dráha, tím lepší výsledek."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Objíždějte kužely střídavě zleva a zprava, vždy brankou vedle kužele. Každý sražený kužel přidá tři "
     "sekundy, každá vynechaná branka deset sekund. Řiďte nakláněním zařízení (šipky vlevo a vpravo na "
     "klávesnici) nebo šipkami na obrazovce."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Přejeďte nahoru nebo stiskněte A pro zařazení jedničky a znovu vždy, když se ukazatel otáček naplní. "
     "Brzděte u první tabule s rychlostí, jíž jste už dosáhli: držte pedál dole na obrazovce, šipku dolů nebo "
     "mezerník."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Brzděte dál pedálem dole na obrazovce, šipkou dolů nebo mezerníkem, dokud auto nezastaví v zóně."},
    // Menus
    {"BACK", "ZPĚT"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Vyberte si auto v salonu, jeho barvu a kola a spusťte jeden ze tří závodních režimů:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Řiďte nakláněním zařízení (na klávesnici šipkami vlevo a vpravo) nebo šipkami na obrazovce. Pedály jsou "
     "dole na obrazovce: brzděte tam nebo šipkou dolů či mezerníkem; bez automatického plynu přidává plyn pravý "
     "pedál nebo šipka nahoru. S ručním řazením přejíždějte nahoru či dolů nebo tiskněte A či Z. Esc pozastaví "
     "závod. Ovládání změníte v nastavení."},
    {"CARS", "AUTA"},
    {"SCORES", "VÝSLEDKY"},
    {"OPTIONS", "NASTAVENÍ"},
    {"EXTRAS", "DOPLŇKY"},
    {"CONTROLS", "OVLÁDÁNÍ"},
    {"SOUND", "ZVUK"},
    {"GUIDE", "NÁVOD"},
    {"ABOUT", "O HŘE"},
    {"CHOOSE YOUR CAR", "VYBERTE SI AUTO"},
    {"RACE", "ZÁVOD"},
    {"COLOURS", "BARVY"},
    {"RIMS", "KOLA"},
    {"DATA", "ÚDAJE"},
    {"MORE", "VÍCE"},
    {"WEB SITE", "WEB"},
    {"DEALERS", "PRODEJCI"},
    {"CONTACT", "KONTAKT"},
    {"Contact saved", "Kontakt uložen"},
    {"Contact not saved", "Kontakt nebyl uložen"},
    {"MAP", "MAPA"},
    {"CALL", "VOLAT"},
    {"E-MAIL", "E-MAIL"},
    {"Your enquiry", "Váš dotaz"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Dobrý den,\n\nrád bych se dozvěděl více o tomto voze. Kontaktujte mě prosím.\n\nS pozdravem"},
    {"SEARCH", "HLEDAT"},
    {"YES", "ANO"},
    {"NO", "NE"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "V okolí vaší polohy nebyl nalezen žádný prodejce. Zkuste to prosím později."},
    {"The photo could not be saved.", "Fotografii se nepodařilo uložit."},
    {"The photo was saved to your photo album.", "Fotografie byla uložena do vašeho alba."},
    {"RACE MODE", "ZÁVODNÍ REŽIM"},
    {"Searching for dealers...", "Hledání prodejců..."},
    {"LOADING", "NAČÍTÁNÍ"},
    {"RESUME", "POKRAČOVAT"},
    {"RESTART", "ZNOVU"},
    {"QUIT", "KONEC"},
    {"Do you really want to restart the race?", "Opravdu chcete závod začít znovu?"},
    {"Do you really want to quit the race?", "Opravdu chcete závod ukončit?"},
    {"HOW TO RACE", "JAK ZÁVODIT"},
    {"PAUSE", "PAUZA"},
    {"RACE AGAIN", "ZNOVU ZÁVODIT"},
    {"SHOWROOM", "SALON"},
    {"RESULTS", "VÝSLEDKY ZÁVODU"},
    {"YOUR RESULT", "VÁŠ VÝSLEDEK"},
    {"TIME", "ČAS"},
    {"RECORD", "REKORD"},
    {"GAME MUSIC", "HUDBA HRY"},
    {"MY MUSIC", "MOJE HUDBA"},
    {"MUSIC VOLUME", "HLASITOST HUDBY"},
    {"EFFECTS VOLUME", "HLASITOST EFEKTŮ"},
    {"TILT ← →", "NÁKLON ← →"},
    {"TOUCH", "DOTYK"},
    {"SENSITIVITY", "CITLIVOST"},
    {"MANUAL GEARS", "RUČNÍ ŘAZENÍ"},
    {"AUTO GAS", "AUTOMATICKÝ PLYN"},
    // Technical data
    {"Engine", "Motor"},
    {"Displacement", "Zdvihový objem"},
    {"Power", "Výkon"},
    {"Torque", "Točivý moment"},
    {"Top speed", "Max. rychlost"},
    {"Weight", "Hmotnost"},
    {"Drive", "Pohon"},
    {"All-wheel drive", "Pohon všech kol"},
    {"Rear-wheel drive", "Pohon zadních kol"},
    {"hp", "k"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Právě jsem projel <CAR> za <TIME>. Dokážeš to rychleji?"},
    {"Look at my <CAR> in the showroom!", "Podívej se na můj <CAR> v salonu!"},
    {"VELMIRA SHOWROOM", "SALON VELMIRA"},
    {"Version", "Verze"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Auta, názvy a údaje v této ukázce jsou smyšlené. Vytvořeno na našem vlastním enginu."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Ruční řazení: přejeďte nahoru nebo stiskněte A pro vyšší rychlostní stupeň, dolů nebo Z pro nižší."},
    {"Automatic gears: the car shifts for you.", "Automatické řazení: auto řadí za vás."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Plyn: pravý pedál nebo šipka nahoru. Brzda: levý pedál, šipka dolů nebo mezerník. Pedály jsou dole na "
     "obrazovce."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Automatický plyn: auto zrychluje samo. Brzděte pedálem dole na obrazovce, šipkou dolů nebo mezerníkem."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Zatáčejte nakláněním zařízení nebo držením šipek vlevo a vpravo."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Zatáčejte klepnutím na šipky vlevo a vpravo na obrazovce. Šipky na klávesnici řídí v režimu náklonu."},
    {"NO TIME", "ŽÁDNÝ ČAS"},
    // Paints
    {"Racing Red", "Závodní červená"},
    {"Glacier White", "Ledovcová bílá"},
    {"Midnight Black", "Půlnoční černá"},
    {"Lime Green", "Limetková zelená"},
    {"Solar Yellow", "Sluneční žlutá"},
    {"Ice Silver", "Ledově stříbrná"},
    {"Ocean Blue", "Oceánská modrá"},
    {"Phantom Black", "Fantomová černá"},
    {"Pearl White", "Perleťová bílá"},
    {"Sprint Red", "Sprintová červená"},
    {"Royal Blue", "Královská modrá"},
    {"Champagne", "Šampaňská"},
    {"British Green", "Britská zelená"},
    {"Rosso Red", "Červená rosso"},
    {"Bianco White", "Bílá bianco"},
    {"Nero Black", "Černá nero"},
    {"Blu Notte", "Noční modrá"},
    {"Grigio Silver", "Stříbrná grigio"},
    {"Corsa Orange", "Oranžová corsa"},
    {"Titan Grey", "Titanová šedá"},
    {"Argento Silver", "Stříbrná argento"},
    {"Verde Green", "Zelená verde"},
    {"Giallo Yellow", "Žlutá giallo"},
    {"Verde Lime", "Limetková verde"},
    {"Arancio Orange", "Oranžová arancio"},
    // Rims
    {"Forged 10-Spoke", "Kovaná, 10 paprsků"},
    {"Turbine 7-Spoke", "Turbína, 7 paprsků"},
    {"Classic 5-Spoke", "Klasik, 5 paprsků"},
    {"Star 5-Spoke", "Hvězda, 5 paprsků"},
    {"Twin 6-Spoke", "Dvojitá, 6 paprsků"},
    {"Mesh 8-Spoke", "Síťová, 8 paprsků"},
    {"Sport 10-Spoke", "Sport, 10 paprsků"},
    {"Split 5-Spoke", "Dělená, 5 paprsků"},
    {"Y 6-Spoke", "Y, 6 paprsků"},
    {"Blade 7-Spoke", "Čepel, 7 paprsků"},
    {"Cross 8-Spoke", "Kříž, 8 paprsků"},
    {"Racing 10-Spoke", "Závodní, 10 paprsků"},
    {"Apex 5-Spoke", "Apex, 5 paprsků"},
    {"Delta 6-Spoke", "Delta, 6 paprsků"},
    {"Fan 7-Spoke", "Vějíř, 7 paprsků"},
    {"Wing 8-Spoke", "Křídlo, 8 paprsků"},
    {"Race 10-Spoke", "Soutěžní, 10 paprsků"},
};

}  // namespace

// Takes no arguments and returns a const reference to the one Czech LanguageWording. Because the
// object is a function-local static, the reference stays valid for the whole run and repeated
// calls yield the same address, so callers may cache it. Nothing is allocated per call and there
// is no input that could fail. Callers can only read through the reference; neither the wrapper
// nor kCzech can be modified through it.
LanguageWording const& CzechWording() {
    // Initialized only once, on the first call; since C++11 the language guarantees this even when
    // several threads make that first call together. The braces pass nullptr first, then kCzech,
    // then the row count. The count divides the array's total size by the size of one row at
    // compile time: a table of 4 rows of s bytes each gives 4s / s = 4. The count therefore
    // follows any row that is added or removed without a separate edit. The int cast turns the
    // size_t quotient into an int, and the row count here is far below the int limit.
    static LanguageWording const wording{nullptr, kCzech, int(sizeof(kCzech) / sizeof(kCzech[0]))};
    // Returns the static itself rather than a copy. kCzech has static storage duration, so it
    // outlives every caller that uses the returned object.
    return wording;
}

}  // namespace tools
