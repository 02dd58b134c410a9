/*
 * Holds the German text for the racing game's interface as a fixed table of pairs, each an English
 * string on the left and its German wording on the right, and exposes it through one accessor. The
 * table sits in an anonymous namespace, so other files reach it only through GermanWording. That
 * function wraps a null first field, the array and its element count in one LanguageWording, built
 * once on the first call. Entries are grouped by screen: race HUD, menus, technical data, sharing
 * and control hints, paint names, then rim names.
 */
#include "Wording.h"

namespace tools {

namespace {

Wording const kGerman[] = {
    // Race HUD
    {"PERFECT", "PERFEKT"},
    {"PIN HIT", "PIN GETROFFEN"},
    {"SEC", "SEK"},
    {"GATE MISSED", "TOR VERPASST"},
    {"TIME TRIAL", "ZEITFAHREN"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "BREMSTEST"},
    {"STAGE", "ABSCHNITT"},
    {"LAP", "RUNDE"},
    {"Tap the screen to start", "Zum Starten den Bildschirm antippen"},
    {"READY", "BEREIT"},
    {"GO!", "LOS!"},
    {"FINISH", "ZIEL"},
    {"DISQUALIFIED", "DISQUALIFIZIERT"},
    {"WRONG WAY", "FALSCHE RICHTUNG"},
    {"NEW RECORD", "NEUER REKORD"},
    {"GHOST", "GEIST"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Fahre die Strecke so schnell du kannst. Drei Abschnitte teilen deine Runde; schlage deine Bestzeit für "
     "einen neuen Rekord. Lenke durch Neigen (Pfeiltasten links und rechts) oder mit den Pfeilen auf dem "
     "Bildschirm; bremse mit dem Pedal am unteren Bildschirmrand, der Pfeiltaste nach unten oder der Leertaste."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Hier schaltest du selbst: nach oben wischen oder A drücken zum Hochschalten, nach unten wischen oder Z "
     "drücken zum Runterschalten. Schalte hoch, sobald die Drehzahlanzeige voll ist. Die Tafeln am Rand zeigen "
     "Geschwindigkeiten: Bremse an der ersten Tafel, deren Geschwindigkeit dein Auto erreicht hat, und halte es "
     "mit dem Pedal am unteren Bildschirmrand, der Pfeiltaste nach unten oder der Leertaste in der markierten "
     "Zone an. Je kürzer dein Bremsweg, desto besser dein Ergebnis."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Fahre abwechselnd links und rechts an den Pylonen vorbei, jeweils durch das Tor daneben. Jeder getroffene "
     "Pylon kostet drei Sekunden, jedes verpasste Tor zehn Sekunden. Lenke durch Neigen (Pfeiltasten links und "
     "rechts) oder mit den Pfeilen auf dem Bildschirm."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Wische nach oben oder drücke A für den ersten Gang, erneut, sobald die Drehzahlanzeige voll ist. Bremse an "
     "der ersten Tafel, deren Tempo du erreicht hast: Pedal unten, Pfeil nach unten oder Leertaste halten."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Bremse weiter mit dem Pedal am unteren Bildschirmrand, der Pfeiltaste nach unten oder der Leertaste, bis "
     "das Auto in der Zone stillsteht."},
    // Menus
    {"BACK", "ZURÜCK"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Wähle im Schauraum ein Auto, seine Farbe und Felgen und starte dann einen von drei Rennmodi:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Lenke durch Neigen des Geräts (mit einer Tastatur: Pfeiltasten links und rechts) oder mit den Pfeilen auf "
     "dem Bildschirm. Die Pedale liegen am unteren Bildschirmrand: Dort bremst du, oder mit der Pfeiltaste nach "
     "unten oder der Leertaste; ohne Automatik-Gas gibt das rechte Pedal oder die Pfeiltaste nach oben Gas. Mit "
     "Schaltgetriebe wischst du nach oben oder unten oder drückst A oder Z. Esc hält das Rennen an. Die Steuerung "
     "änderst du in den Optionen."},
    {"CARS", "AUTOS"},
    {"SCORES", "BESTZEITEN"},
    {"OPTIONS", "OPTIONEN"},
    {"EXTRAS", "ZUSÄTZE"},
    {"CONTROLS", "STEUERUNG"},
    {"SOUND", "TON"},
    {"GUIDE", "ANLEITUNG"},
    {"ABOUT", "ÜBER"},
    {"CHOOSE YOUR CAR", "WÄHLE DEIN AUTO"},
    {"RACE", "RENNEN"},
    {"COLOURS", "FARBEN"},
    {"RIMS", "FELGEN"},
    {"DATA", "DATEN"},
    {"MORE", "MEHR"},
    {"WEB SITE", "WEBSEITE"},
    {"DEALERS", "HÄNDLER"},
    {"CONTACT", "KONTAKT"},
    {"Contact saved", "Kontakt gespeichert"},
    {"Contact not saved", "Kontakt nicht gespeichert"},
    {"MAP", "KARTE"},
    {"CALL", "ANRUFEN"},
    {"E-MAIL", "E-MAIL"},
    {"Your enquiry", "Ihre Anfrage"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Guten Tag,\n\nich möchte mehr über dieses Auto erfahren. Bitte nehmen Sie Kontakt mit mir auf.\n\nMit "
     "freundlichen Grüßen"},
    {"SEARCH", "SUCHEN"},
    {"YES", "JA"},
    {"NO", "NEIN"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "In deiner Nähe wurde kein Händler gefunden. Bitte versuche es später noch einmal."},
    {"The photo could not be saved.", "Das Foto konnte nicht gespeichert werden."},
    {"The photo was saved to your photo album.", "Das Foto wurde in deinem Fotoalbum gespeichert."},
    {"RACE MODE", "RENNMODUS"},
    {"Searching for dealers...", "Händler werden gesucht..."},
    {"LOADING", "LADEN"},
    {"RESUME", "WEITER"},
    {"RESTART", "NEUSTART"},
    {"QUIT", "BEENDEN"},
    {"Do you really want to restart the race?", "Möchtest du das Rennen wirklich neu starten?"},
    {"Do you really want to quit the race?", "Möchtest du das Rennen wirklich beenden?"},
    {"HOW TO RACE", "SO FÄHRST DU"},
    {"PAUSE", "PAUSE"},
    {"RACE AGAIN", "NOCHMAL"},
    {"SHOWROOM", "SCHAURAUM"},
    {"RESULTS", "ERGEBNISSE"},
    {"YOUR RESULT", "DEIN ERGEBNIS"},
    {"TIME", "ZEIT"},
    {"RECORD", "REKORD"},
    {"GAME MUSIC", "SPIELMUSIK"},
    {"MY MUSIC", "MEINE MUSIK"},
    {"MUSIC VOLUME", "MUSIKLAUTSTÄRKE"},
    {"EFFECTS VOLUME", "EFFEKTLAUTSTÄRKE"},
    {"TILT ← →", "NEIGEN ← →"},
    {"TOUCH", "TIPPEN"},
    {"SENSITIVITY", "EMPFINDLICHKEIT"},
    {"MANUAL GEARS", "SCHALTGETRIEBE"},
    {"AUTO GAS", "AUTOMATIK-GAS"},
    // Technical data
    {"Engine", "Motor"},
    {"Displacement", "Hubraum"},
    {"Power", "Leistung"},
    {"Torque", "Drehmoment"},
    {"Top speed", "Höchstgeschwindigkeit"},
    {"Weight", "Gewicht"},
    {"Drive", "Antrieb"},
    {"All-wheel drive", "Allradantrieb"},
    {"Rear-wheel drive", "Hinterradantrieb"},
    {"hp", "PS"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Ich bin gerade den <CAR> in <TIME> gefahren. Schaffst du das schneller?"},
    {"Look at my <CAR> in the showroom!", "Sieh dir meinen <CAR> im Schauraum an!"},
    {"VELMIRA SHOWROOM", "VELMIRA SCHAURAUM"},
    {"Version", "Version"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Autos, Namen und Daten in diesem Beispielsatz sind erfunden. Gemacht mit unserer eigenen Engine."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Schaltgetriebe: nach oben wischen oder A zum Hochschalten, nach unten wischen oder Z zum Runterschalten."},
    {"Automatic gears: the car shifts for you.", "Automatik: das Auto schaltet für dich."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Gas: rechtes Pedal oder Pfeiltaste nach oben. Bremse: linkes Pedal, Pfeiltaste nach unten oder Leertaste. "
     "Die Pedale liegen am unteren Bildschirmrand."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Automatik-Gas: das Auto beschleunigt von selbst. Bremse mit dem Pedal unten am Bildschirm, der Pfeiltaste "
     "nach unten oder der Leertaste."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Neige das Gerät oder halte die Pfeiltasten links und rechts zum Lenken."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Tippe zum Lenken auf die Pfeile links und rechts auf dem Bildschirm. Die Pfeiltasten lenken im "
     "Neigungsmodus."},
    {"NO TIME", "KEINE ZEIT"},
    // Paints
    {"Racing Red", "Rennrot"},
    {"Glacier White", "Gletscherweiß"},
    {"Midnight Black", "Mitternachtsschwarz"},
    {"Lime Green", "Limettengrün"},
    {"Solar Yellow", "Sonnengelb"},
    {"Ice Silver", "Eissilber"},
    {"Ocean Blue", "Ozeanblau"},
    {"Phantom Black", "Phantomschwarz"},
    {"Pearl White", "Perlweiß"},
    {"Sprint Red", "Sprintrot"},
    {"Royal Blue", "Königsblau"},
    {"Champagne", "Champagner"},
    {"British Green", "Britischgrün"},
    {"Rosso Red", "Rosso Rot"},
    {"Bianco White", "Bianco Weiß"},
    {"Nero Black", "Nero Schwarz"},
    {"Blu Notte", "Nachtblau"},
    {"Grigio Silver", "Grigio Silber"},
    {"Corsa Orange", "Corsa Orangerot"},
    {"Titan Grey", "Titangrau"},
    {"Argento Silver", "Argento Silber"},
    {"Verde Green", "Verde Grün"},
    {"Giallo Yellow", "Giallo Gelb"},
    {"Verde Lime", "Verde Limette"},
    {"Arancio Orange", "Arancio Orangerot"},
    // Rims
    {"Forged 10-Spoke", "Geschmiedet 10-Speichen"},
    {"Turbine 7-Spoke", "Turbine 7-Speichen"},
    {"Classic 5-Spoke", "Klassik 5-Speichen"},
    {"Star 5-Spoke", "Stern 5-Speichen"},
    {"Twin 6-Spoke", "Doppel 6-Speichen"},
    {"Mesh 8-Spoke", "Gitter 8-Speichen"},
    {"Sport 10-Spoke", "Sport 10-Speichen"},
    {"Split 5-Spoke", "Geteilt 5-Speichen"},
    {"Y 6-Spoke", "Y 6-Speichen"},
    {"Blade 7-Spoke", "Klinge 7-Speichen"},
    {"Cross 8-Spoke", "Kreuz 8-Speichen"},
    {"Racing 10-Spoke", "Renn 10-Speichen"},
    {"Apex 5-Spoke", "Apex 5-Speichen"},
    {"Delta 6-Spoke", "Delta 6-Speichen"},
    {"Fan 7-Spoke", "Fächer 7-Speichen"},
    {"Wing 8-Spoke", "Flügel 8-Speichen"},
    {"Race 10-Spoke", "Rennsport 10-Speichen"},
};

}  // namespace

// Returns the German wording object, and is the only way out of this file to kGerman, which has
// internal linkage. Callers may keep the reference or its address, as MexicanSpanishWording does
// with the result of SpanishWording, because the object is a function-local static that lives
// until the program exits.
LanguageWording const& GermanWording() {
    // The function-local static is built on the first call only. Since C++11, that construction
    // runs exactly once even when several threads make the first call together, and later calls
    // skip the initializer. This also avoids depending on the order in which global objects in
    // different files are constructed. The first field is nullptr here, where
    // MexicanSpanishWording passes the Spanish wording. The third field is sizeof the whole array
    // divided by sizeof one element: if a Wording took 16 bytes, 10 entries would give 160 / 16 =
    // 10. int(...) turns that unsigned size_t quotient into an int.
    static LanguageWording const wording{nullptr, kGerman, int(sizeof(kGerman) / sizeof(kGerman[0]))};
    // Hands back a reference to the static, never a copy, so every call yields the same object at
    // the same address.
    return wording;
}

}  // namespace tools
