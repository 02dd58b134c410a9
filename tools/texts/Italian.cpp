/*
 * Holds the Italian text for the racing game's interface as a fixed table of English-to-Italian
 * pairs, reachable only through ItalianWording. The accessor packs a null first field, the table
 * and its element count into one LanguageWording, built once on the first call and shared by every
 * caller afterwards. Entries follow the same grouping as the other full tables: race HUD, menus,
 * technical data, sharing and control hints, paints, rims. A new pair needs only a new line in the
 * array, because both its length and the stored count are derived from the initializer.
 */
#include "Wording.h"

namespace tools {

namespace {

// Each key is the English text and each value its Italian wording. Multi-line texts are adjacent
// literals joined at compile time, so the trailing spaces matter: "batti il tuo tempo " followed
// by "migliore" reads "tempo migliore", and without that space it would read "tempomigliore". The
// email pair keeps its "\n\n" paragraph breaks on both sides, and the two sharing pairs carry
// <CAR> and <TIME> through unchanged. Several values equal their keys, among them SEC, SLALOM,
// RECORD, Champagne, Blu Notte and Verde Lime, yet each still counts as one entry.
Wording const kItalian[] = {
    // Race HUD
    {"PERFECT", "PERFETTO"},
    {"PIN HIT", "BIRILLO COLPITO"},
    {"SEC", "SEC"},
    {"GATE MISSED", "PORTA MANCATA"},
    {"TIME TRIAL", "CRONOMETRO"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "PROVA FRENATA"},
    {"STAGE", "SETTORE"},
    {"LAP", "GIRO"},
    {"Tap the screen to start", "Tocca lo schermo per iniziare"},
    {"READY", "PRONTI"},
    {"GO!", "VIA!"},
    {"FINISH", "ARRIVO"},
    {"DISQUALIFIED", "SQUALIFICATO"},
    {"WRONG WAY", "DIREZIONE SBAGLIATA"},
    {"NEW RECORD", "NUOVO RECORD"},
    {"GHOST", "FANTASMA"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Percorri il circuito il più velocemente possibile. Tre settori dividono il tuo giro; batti il tuo tempo "
     "migliore per stabilire un nuovo record. Sterza inclinando il dispositivo (frecce sinistra e destra della "
     "tastiera) o con le frecce sullo schermo; frena con il pedale in basso sullo schermo, la freccia giù o la "
     "barra spaziatrice."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Qui cambi marcia da solo: scorri in alto o premi A per salire di marcia, scorri in basso o premi Z per "
     "scalare. Sali di marcia ogni volta che il contagiri è pieno. I cartelli a bordo pista indicano delle "
     "velocità: frena al primo cartello con una velocità che la tua auto ha raggiunto, e fermala nella zona "
     "segnata con il pedale in basso sullo schermo, la freccia giù o la barra spaziatrice. Più breve è lo spazio "
     "di frenata, migliore è il risultato."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Supera i birilli alternando sinistra e destra, attraverso la porta accanto a ciascuno. Ogni birillo colpito "
     "aggiunge tre secondi, ogni porta mancata dieci secondi. Sterza inclinando il dispositivo (frecce sinistra e "
     "destra della tastiera) o con le frecce sullo schermo."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Scorri in alto o premi A per inserire la prima, e di nuovo ogni volta che il contagiri è pieno. Frena al "
     "primo cartello con una velocità che hai raggiunto: tieni premuto il pedale in basso, la freccia giù o la "
     "barra spaziatrice."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Continua a frenare con il pedale in basso sullo schermo, la freccia giù o la barra spaziatrice finché "
     "l'auto non si ferma nella zona."},
    // Menus
    {"BACK", "INDIETRO"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Scegli un'auto nel salone, il colore e i cerchi, poi avvia una delle tre modalità di gara:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Sterza inclinando il dispositivo (con una tastiera: frecce sinistra e destra) o con le frecce sullo "
     "schermo. I pedali sono in basso sullo schermo: frena lì o con la freccia giù o la barra spaziatrice; senza "
     "gas automatico, il pedale destro o la freccia su danno gas. Con il cambio manuale scorri in alto o in basso "
     "o premi A o Z. Esc mette in pausa la gara. Cambia i comandi nelle opzioni."},
    {"CARS", "AUTO"},
    {"SCORES", "CLASSIFICHE"},
    {"OPTIONS", "OPZIONI"},
    {"EXTRAS", "EXTRA"},
    {"CONTROLS", "COMANDI"},
    {"SOUND", "AUDIO"},
    {"GUIDE", "GUIDA"},
    {"ABOUT", "INFO"},
    {"CHOOSE YOUR CAR", "SCEGLI LA TUA AUTO"},
    {"RACE", "GARA"},
    {"COLOURS", "COLORI"},
    {"RIMS", "CERCHI"},
    {"DATA", "DATI"},
    {"MORE", "ALTRO"},
    {"WEB SITE", "SITO WEB"},
    {"DEALERS", "RIVENDITORI"},
    {"CONTACT", "CONTATTO"},
    {"Contact saved", "Contatto salvato"},
    {"Contact not saved", "Contatto non salvato"},
    {"MAP", "MAPPA"},
    {"CALL", "CHIAMA"},
    {"E-MAIL", "E-MAIL"},
    {"Your enquiry", "La tua richiesta"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Buongiorno,\n\nvorrei avere maggiori informazioni su questa auto. Vi prego di contattarmi.\n\nCordiali "
     "saluti"},
    {"SEARCH", "CERCA"},
    {"YES", "SÌ"},
    {"NO", "NO"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "Nessun concessionario trovato vicino alla tua posizione. Riprova più tardi."},
    {"The photo could not be saved.", "Impossibile salvare la foto."},
    {"The photo was saved to your photo album.", "La foto è stata salvata nel tuo album."},
    {"RACE MODE", "MODALITÀ GARA"},
    {"Searching for dealers...", "Ricerca concessionari..."},
    {"LOADING", "CARICAMENTO"},
    {"RESUME", "RIPRENDI"},
    {"RESTART", "RICOMINCIA"},
    {"QUIT", "ESCI"},
    {"Do you really want to restart the race?", "Vuoi davvero ricominciare la gara?"},
    {"Do you really want to quit the race?", "Vuoi davvero uscire dalla gara?"},
    {"HOW TO RACE", "COME SI GIOCA"},
    {"PAUSE", "PAUSA"},
    {"RACE AGAIN", "RIGIOCA"},
    {"SHOWROOM", "SALONE"},
    {"RESULTS", "RISULTATI"},
    {"YOUR RESULT", "IL TUO RISULTATO"},
    {"TIME", "TEMPO"},
    {"RECORD", "RECORD"},
    {"GAME MUSIC", "MUSICA DEL GIOCO"},
    {"MY MUSIC", "LA MIA MUSICA"},
    {"MUSIC VOLUME", "VOLUME MUSICA"},
    {"EFFECTS VOLUME", "VOLUME EFFETTI"},
    {"TILT ← →", "INCLINAZIONE ← →"},
    {"TOUCH", "TOCCO"},
    {"SENSITIVITY", "SENSIBILITÀ"},
    {"MANUAL GEARS", "CAMBIO MANUALE"},
    {"AUTO GAS", "GAS AUTOMATICO"},
    // Technical data
    {"Engine", "Motore"},
    {"Displacement", "Cilindrata"},
    {"Power", "Potenza"},
    {"Torque", "Coppia"},
    {"Top speed", "Velocità massima"},
    {"Weight", "Peso"},
    {"Drive", "Trazione"},
    {"All-wheel drive", "Trazione integrale"},
    {"Rear-wheel drive", "Trazione posteriore"},
    {"hp", "CV"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Ho appena guidato la <CAR> in <TIME>. Riesci a battere il mio tempo?"},
    {"Look at my <CAR> in the showroom!", "Guarda la mia <CAR> nel salone!"},
    {"VELMIRA SHOWROOM", "SALONE VELMIRA"},
    {"Version", "Versione"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Auto, nomi e dati di questo esempio sono inventati. Realizzato con il nostro motore grafico."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Cambio manuale: scorri in alto o premi A per salire di marcia, in basso o Z per scalare."},
    {"Automatic gears: the car shifts for you.", "Cambio automatico: l'auto cambia marcia per te."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Gas: pedale destro o freccia su. Freno: pedale sinistro, freccia giù o barra spaziatrice. I pedali sono in "
     "basso sullo schermo."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Gas automatico: l'auto accelera da sola. Frena con il pedale in basso sullo schermo, la freccia giù o la "
     "barra spaziatrice."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Inclina il dispositivo o tieni premute le frecce sinistra e destra per sterzare."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Tocca le frecce a sinistra e a destra dello schermo per sterzare. Le frecce della tastiera sterzano in "
     "modalità inclinazione."},
    {"NO TIME", "NESSUN TEMPO"},
    // Paints
    {"Racing Red", "Rosso Corsa"},
    {"Glacier White", "Bianco Ghiaccio"},
    {"Midnight Black", "Nero Mezzanotte"},
    {"Lime Green", "Verde Lime"},
    {"Solar Yellow", "Giallo Sole"},
    {"Ice Silver", "Argento Ghiaccio"},
    {"Ocean Blue", "Blu Oceano"},
    {"Phantom Black", "Nero Fantasma"},
    {"Pearl White", "Bianco Perla"},
    {"Sprint Red", "Rosso Sprint"},
    {"Royal Blue", "Blu Reale"},
    {"Champagne", "Champagne"},
    {"British Green", "Verde Inglese"},
    {"Rosso Red", "Rosso"},
    {"Bianco White", "Bianco"},
    {"Nero Black", "Nero"},
    {"Blu Notte", "Blu Notte"},
    {"Grigio Silver", "Grigio Argento"},
    {"Corsa Orange", "Arancio Corsa"},
    {"Titan Grey", "Grigio Titanio"},
    {"Argento Silver", "Argento"},
    {"Verde Green", "Verde"},
    {"Giallo Yellow", "Giallo"},
    {"Verde Lime", "Verde Lime"},
    {"Arancio Orange", "Arancio"},
    // Rims
    {"Forged 10-Spoke", "Forgiato 10 razze"},
    {"Turbine 7-Spoke", "Turbina 7 razze"},
    {"Classic 5-Spoke", "Classico 5 razze"},
    {"Star 5-Spoke", "Stella 5 razze"},
    {"Twin 6-Spoke", "Doppio 6 razze"},
    {"Mesh 8-Spoke", "Rete 8 razze"},
    {"Sport 10-Spoke", "Sport 10 razze"},
    {"Split 5-Spoke", "Diviso 5 razze"},
    {"Y 6-Spoke", "Y 6 razze"},
    {"Blade 7-Spoke", "Lama 7 razze"},
    {"Cross 8-Spoke", "Croce 8 razze"},
    {"Racing 10-Spoke", "Racing 10 razze"},
    {"Apex 5-Spoke", "Apice 5 razze"},
    {"Delta 6-Spoke", "Delta 6 razze"},
    {"Fan 7-Spoke", "Ventaglio 7 razze"},
    {"Wing 8-Spoke", "Ala 8 razze"},
    {"Race 10-Spoke", "Gara 10 razze"},
};

}  // namespace

// Returns the Italian wording. Because kItalian has internal linkage, this is the only route other
// files have to it. The object lives as a function-local static until program exit, so a caller
// may hold the reference or take its address for as long as it needs.
LanguageWording const& ItalianWording() {
    // Initialized on the first call only. C++11 makes that one-time construction hold even if
    // threads race on the first call, and it sidesteps the unspecified construction order of
    // globals spread over several files. The first field is nullptr, unlike the Mexican wording,
    // which links the Spanish one there. The count is sizeof(kItalian) / sizeof(kItalian[0]): with
    // 5 entries of 16 bytes that would be 80 / 16 = 5. The int(...) cast converts the size_t
    // result to int.
    static LanguageWording const wording{nullptr, kItalian, int(sizeof(kItalian) / sizeof(kItalian[0]))};
    // Returns a reference to the single static, so each call yields the same object rather than a
    // copy.
    return wording;
}

}  // namespace tools
