/*
 * Holds the Polish text for the racing game's interface as a fixed table of English-to-Polish
 * pairs, reachable only through PolishWording. The accessor builds one LanguageWording on its
 * first call from a null first field, the table and its element count, then returns that same
 * object on every later call. Entries are grouped as in the other full tables: race HUD, menus,
 * technical data, sharing and control hints, paints, rims. Both the array length and the stored
 * count come from the initializer, so adding a pair is a one-line change.
 */
#include "Wording.h"

namespace tools {

namespace {

// Keys are the English texts and values their Polish wording. Long texts are adjacent literals
// that the compiler concatenates, so the space closing each piece belongs to the text: "pobij swój
// najlepszy czas, " followed by "aby" gives "czas, aby", and removing the space would give
// "czas,aby". Rim names use a "name, N ramion" form with a comma, where the key has "N-Spoke". SEC
// maps to the single letter S. The email pair keeps its "\n\n" breaks, and the sharing pairs keep
// <CAR> and <TIME> unchanged.
Wording const kPolish[] = {
    // Race HUD
    {"PERFECT", "IDEALNIE"},
    {"PIN HIT", "PACHOŁEK TRĄCONY"},
    {"SEC", "S"},
    {"GATE MISSED", "BRAMKA OMINIĘTA"},
    {"TIME TRIAL", "JAZDA NA CZAS"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "TEST HAMOWANIA"},
    {"STAGE", "ODCINEK"},
    {"LAP", "OKRĄŻENIE"},
    {"Tap the screen to start", "Dotknij ekranu, aby zacząć"},
    {"READY", "GOTOWY"},
    {"GO!", "START!"},
    {"FINISH", "META"},
    {"DISQUALIFIED", "DYSKWALIFIKACJA"},
    {"WRONG WAY", "ZŁY KIERUNEK"},
    {"NEW RECORD", "NOWY REKORD"},
    {"GHOST", "DUCH"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Przejedź trasę tak szybko, jak potrafisz. Okrążenie dzieli się na trzy odcinki; pobij swój najlepszy czas, "
     "aby ustanowić nowy rekord. Steruj, przechylając urządzenie (strzałki w lewo i w prawo na klawiaturze) lub "
     "strzałkami na ekranie; hamuj pedałem na dole ekranu, strzałką w dół lub spacją."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Tutaj sam zmieniasz biegi: przesuń w górę lub naciśnij A, aby zmienić bieg na wyższy, przesuń w dół lub "
     "naciśnij Z, aby na niższy. Zmieniaj bieg na wyższy, gdy tylko wskaźnik obrotów się zapełni. Tablice przy "
     "torze pokazują prędkości: hamuj przy pierwszej tablicy z prędkością, którą twoje auto już osiągnęło, i "
     "zatrzymaj je w oznaczonej strefie pedałem na dole ekranu, strzałką w dół lub spacją. Im krótsza droga "
     "hamowania, tym lepszy wynik."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Mijaj pachołki na przemian z lewej i z prawej strony, przez bramkę obok każdego z nich. Każdy trącony "
     "pachołek dodaje trzy sekundy, każda ominięta bramka dziesięć sekund. Steruj, przechylając urządzenie "
     "(strzałki w lewo i w prawo na klawiaturze) lub strzałkami na ekranie."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Przesuń w górę lub naciśnij A, aby wrzucić bieg, i ponownie za każdym razem, gdy wskaźnik obrotów się "
     "zapełni. Hamuj przy pierwszej tablicy z prędkością, którą już osiągnąłeś: trzymaj pedał na dole ekranu, "
     "strzałkę w dół lub spację."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Hamuj dalej pedałem na dole ekranu, strzałką w dół lub spacją, aż auto zatrzyma się w strefie."},
    // Menus
    {"BACK", "WSTECZ"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Wybierz auto w salonie, jego kolor i felgi, a potem uruchom jeden z trzech trybów wyścigu:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Steruj, przechylając urządzenie (na klawiaturze: strzałki w lewo i w prawo) lub strzałkami na ekranie. "
     "Pedały są na dole ekranu: hamuj tam albo strzałką w dół lub spacją; bez autogazu gaz daje prawy pedał lub "
     "strzałka w górę. Przy ręcznej skrzyni przesuwaj w górę lub w dół albo naciskaj A lub Z. Esc wstrzymuje "
     "wyścig. Sterowanie zmienisz w opcjach."},
    {"CARS", "SAMOCHODY"},
    {"SCORES", "WYNIKI"},
    {"OPTIONS", "OPCJE"},
    {"EXTRAS", "DODATKI"},
    {"CONTROLS", "STEROWANIE"},
    {"SOUND", "DŹWIĘK"},
    {"GUIDE", "PORADNIK"},
    {"ABOUT", "O GRZE"},
    {"CHOOSE YOUR CAR", "WYBIERZ SWOJE AUTO"},
    {"RACE", "WYŚCIG"},
    {"COLOURS", "KOLORY"},
    {"RIMS", "FELGI"},
    {"DATA", "DANE"},
    {"MORE", "WIĘCEJ"},
    {"WEB SITE", "STRONA WWW"},
    {"DEALERS", "DEALERZY"},
    {"CONTACT", "KONTAKT"},
    {"Contact saved", "Kontakt zapisany"},
    {"Contact not saved", "Kontakt nie został zapisany"},
    {"MAP", "MAPA"},
    {"CALL", "ZADZWOŃ"},
    {"E-MAIL", "E-MAIL"},
    {"Your enquiry", "Twoje zapytanie"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Dzień dobry,\n\nchciałbym dowiedzieć się więcej o tym samochodzie. Proszę o kontakt.\n\nZ poważaniem"},
    {"SEARCH", "SZUKAJ"},
    {"YES", "TAK"},
    {"NO", "NIE"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "W pobliżu Twojej pozycji nie znaleziono żadnego dealera. Spróbuj ponownie później."},
    {"The photo could not be saved.", "Nie udało się zapisać zdjęcia."},
    {"The photo was saved to your photo album.", "Zdjęcie zostało zapisane w albumie."},
    {"RACE MODE", "TRYB WYŚCIGU"},
    {"Searching for dealers...", "Wyszukiwanie dealerów..."},
    {"LOADING", "ŁADOWANIE"},
    {"RESUME", "WZNÓW"},
    {"RESTART", "OD NOWA"},
    {"QUIT", "WYJDŹ"},
    {"Do you really want to restart the race?", "Czy na pewno chcesz zacząć wyścig od nowa?"},
    {"Do you really want to quit the race?", "Czy na pewno chcesz zakończyć wyścig?"},
    {"HOW TO RACE", "JAK JEŹDZIĆ"},
    {"PAUSE", "PAUZA"},
    {"RACE AGAIN", "JESZCZE RAZ"},
    {"SHOWROOM", "SALON"},
    {"RESULTS", "REZULTATY"},
    {"YOUR RESULT", "TWÓJ WYNIK"},
    {"TIME", "CZAS"},
    {"RECORD", "REKORD"},
    {"GAME MUSIC", "MUZYKA GRY"},
    {"MY MUSIC", "MOJA MUZYKA"},
    {"MUSIC VOLUME", "GŁOŚNOŚĆ MUZYKI"},
    {"EFFECTS VOLUME", "GŁOŚNOŚĆ EFEKTÓW"},
    {"TILT ← →", "PRZECHYŁ ← →"},
    {"TOUCH", "DOTYK"},
    {"SENSITIVITY", "CZUŁOŚĆ"},
    {"MANUAL GEARS", "RĘCZNA SKRZYNIA"},
    {"AUTO GAS", "AUTOGAZ"},
    // Technical data
    {"Engine", "Silnik"},
    {"Displacement", "Pojemność"},
    {"Power", "Moc"},
    {"Torque", "Moment obrotowy"},
    {"Top speed", "Prędkość maks."},
    {"Weight", "Masa"},
    {"Drive", "Napęd"},
    {"All-wheel drive", "Napęd na cztery koła"},
    {"Rear-wheel drive", "Napęd na tylne koła"},
    {"hp", "KM"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Właśnie przejechałem <CAR> w czasie <TIME>. Pobijesz mój czas?"},
    {"Look at my <CAR> in the showroom!", "Zobacz mój <CAR> w salonie!"},
    {"VELMIRA SHOWROOM", "SALON VELMIRA"},
    {"Version", "Wersja"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Samochody, nazwy i dane w tym przykładzie są zmyślone. Zrobione na naszym własnym silniku."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Ręczna skrzynia: przesuń w górę lub naciśnij A, aby zmienić bieg na wyższy, w dół lub Z, aby na niższy."},
    {"Automatic gears: the car shifts for you.", "Automatyczna skrzynia: auto samo zmienia biegi."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Gaz: prawy pedał lub strzałka w górę. Hamulec: lewy pedał, strzałka w dół lub spacja. Pedały są na dole "
     "ekranu."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Autogaz: auto przyspiesza samo. Hamuj pedałem na dole ekranu, strzałką w dół lub spacją."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Przechyl urządzenie lub przytrzymaj strzałki w lewo i w prawo, aby skręcać."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Dotykaj strzałek po lewej i prawej stronie ekranu, aby skręcać. Strzałki na klawiaturze działają w trybie "
     "przechyłu."},
    {"NO TIME", "BRAK CZASU"},
    // Paints
    {"Racing Red", "Wyścigowa czerwień"},
    {"Glacier White", "Lodowcowa biel"},
    {"Midnight Black", "Północna czerń"},
    {"Lime Green", "Limonkowa zieleń"},
    {"Solar Yellow", "Słoneczna żółć"},
    {"Ice Silver", "Lodowe srebro"},
    {"Ocean Blue", "Oceaniczny błękit"},
    {"Phantom Black", "Czerń fantom"},
    {"Pearl White", "Perłowa biel"},
    {"Sprint Red", "Czerwień sprint"},
    {"Royal Blue", "Królewski błękit"},
    {"Champagne", "Szampański"},
    {"British Green", "Brytyjska zieleń"},
    {"Rosso Red", "Czerwień rosso"},
    {"Bianco White", "Biel bianco"},
    {"Nero Black", "Czerń nero"},
    {"Blu Notte", "Nocny granat"},
    {"Grigio Silver", "Srebro grigio"},
    {"Corsa Orange", "Pomarańcz corsa"},
    {"Titan Grey", "Tytanowa szarość"},
    {"Argento Silver", "Srebro argento"},
    {"Verde Green", "Zieleń verde"},
    {"Giallo Yellow", "Żółć giallo"},
    {"Verde Lime", "Limonka verde"},
    {"Arancio Orange", "Pomarańcz arancio"},
    // Rims
    {"Forged 10-Spoke", "Kute, 10 ramion"},
    {"Turbine 7-Spoke", "Turbina, 7 ramion"},
    {"Classic 5-Spoke", "Klasyczne, 5 ramion"},
    {"Star 5-Spoke", "Gwiazda, 5 ramion"},
    {"Twin 6-Spoke", "Podwójne, 6 ramion"},
    {"Mesh 8-Spoke", "Siatka, 8 ramion"},
    {"Sport 10-Spoke", "Sport, 10 ramion"},
    {"Split 5-Spoke", "Dzielone, 5 ramion"},
    {"Y 6-Spoke", "Y, 6 ramion"},
    {"Blade 7-Spoke", "Ostrze, 7 ramion"},
    {"Cross 8-Spoke", "Krzyż, 8 ramion"},
    {"Racing 10-Spoke", "Wyścigowe, 10 ramion"},
    {"Apex 5-Spoke", "Apeks, 5 ramion"},
    {"Delta 6-Spoke", "Delta, 6 ramion"},
    {"Fan 7-Spoke", "Wachlarz, 7 ramion"},
    {"Wing 8-Spoke", "Skrzydło, 8 ramion"},
    {"Race 10-Spoke", "Wyczynowe, 10 ramion"},
};

}  // namespace

// Returns the Polish wording and is the only way other files reach kPolish, which has internal
// linkage. The referenced object is a function-local static living until program exit, so callers
// may store the reference or its address.
LanguageWording const& PolishWording() {
    // Constructed on the first call only. Since C++11 this happens exactly once even under
    // concurrent first calls, and it avoids relying on the construction order of globals across
    // files. nullptr fills the first field, the slot where MexicanSpanishWording puts the Spanish
    // wording. The count is sizeof(kPolish) / sizeof(kPolish[0]): for instance, 4 entries of 16
    // bytes would give 64 / 16 = 4. int(...) converts the unsigned size_t quotient to int.
    static LanguageWording const wording{nullptr, kPolish, int(sizeof(kPolish) / sizeof(kPolish[0]))};
    // Returns a reference to the one static, never a copy, so every call gives the same object at
    // the same address.
    return wording;
}

}  // namespace tools
