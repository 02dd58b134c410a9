/*
 * Provides the French texts as an array of pairs, each mapping an English text to its French
 * rendering. The array is reachable from other files only through FrenchWording, because it sits
 * in an unnamed namespace with internal linkage. FrenchWording builds a single const
 * LanguageWording around the array and its row count the first time it runs, and hands that same
 * object to every later caller. No state is written after that first build, so readers never see
 * the table change.
 */
#include "Wording.h"

namespace tools {

namespace {

// Each row pairs an English text on the left with its French text on the right; the heading
// comments only group rows. The French texts put a space before !, ?, : and ;, as in PARTEZ ! and
// RETOUR-free lines like "Boîte manuelle :", so the on-screen strings are longer than their
// English keys. The article la before <CAR> is fixed text and stays the same whatever fills the
// token; <CAR> and <TIME> themselves are kept verbatim. Lime Green and Verde Lime map to Vert
// Citron and Vert Citron Verde, so the two paints stay distinct. The enquiry mail keeps its \n\n
// paragraph breaks.
Wording const kFrench[] = {
    // Race HUD
    {"PERFECT", "PARFAIT"},
    {"PIN HIT", "PLOT TOUCHÉ"},
    {"SEC", "S"},
    {"GATE MISSED", "PORTE MANQUÉE"},
    {"TIME TRIAL", "CONTRE-LA-MONTRE"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "TEST DE FREINAGE"},
    {"STAGE", "SECTEUR"},
    {"LAP", "TOUR"},
    {"Tap the screen to start", "Touchez l'écran pour commencer"},
    {"READY", "PRÊT"},
    {"GO!", "PARTEZ !"},
    {"FINISH", "ARRIVÉE"},
    {"DISQUALIFIED", "DISQUALIFIÉ"},
    {"WRONG WAY", "MAUVAIS SENS"},
    {"NEW RECORD", "NOUVEAU RECORD"},
    {"GHOST", "FANTÔME"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Parcourez le circuit le plus vite possible. Trois secteurs divisent votre tour ; battez votre meilleur "
     "temps pour établir un nouveau record. Dirigez en inclinant l'appareil (flèches gauche et droite du clavier) "
     "ou avec les flèches à l'écran ; freinez avec la pédale en bas de l'écran, la flèche bas ou la barre "
     "d'espace."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Ici, vous changez de rapport vous-même : glissez vers le haut ou appuyez sur A pour monter un rapport, "
     "glissez vers le bas ou appuyez sur Z pour le descendre. Montez un rapport dès que le compte-tours est "
     "plein. Les panneaux au bord de la piste indiquent des vitesses : freinez au premier panneau dont votre "
     "voiture a atteint la vitesse, et arrêtez-la dans la zone marquée avec la pédale en bas de l'écran, la "
     "flèche bas ou la barre d'espace. Plus votre distance de freinage est courte, meilleur est votre résultat."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Passez les plots alternativement à gauche et à droite, par la porte située à côté de chacun. Chaque plot "
     "touché ajoute trois secondes, chaque porte manquée ajoute dix secondes. Dirigez en inclinant l'appareil "
     "(flèches gauche et droite du clavier) ou avec les flèches à l'écran."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Glissez vers le haut ou appuyez sur A pour passer la première, puis dès que le compte-tours est plein. "
     "Freinez au premier panneau dont vous avez atteint la vitesse : pédale en bas, flèche bas ou espace."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Continuez à freiner avec la pédale en bas de l'écran, la flèche bas ou la barre d'espace jusqu'à ce que la "
     "voiture s'arrête dans la zone."},
    // Menus
    {"BACK", "RETOUR"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Choisissez une voiture dans le salon, sa couleur et ses jantes, puis lancez l'un des trois modes de course :"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Dirigez en inclinant l'appareil (au clavier : flèches gauche et droite) ou avec les flèches à l'écran. Les "
     "pédales se trouvent en bas de l'écran : freinez là ou avec la flèche bas ou la barre d'espace ; sans "
     "accélération auto, la pédale de droite ou la flèche haut accélère. En boîte manuelle, glissez vers le haut "
     "ou le bas ou appuyez sur A ou Z. Échap met la course en pause. Modifiez les commandes dans les options."},
    {"CARS", "VOITURES"},
    {"SCORES", "CLASSEMENTS"},
    {"OPTIONS", "OPTIONS"},
    {"EXTRAS", "BONUS"},
    {"CONTROLS", "COMMANDES"},
    {"SOUND", "SON"},
    {"GUIDE", "GUIDE"},
    {"ABOUT", "À PROPOS"},
    {"CHOOSE YOUR CAR", "CHOISISSEZ VOTRE VOITURE"},
    {"RACE", "COURSE"},
    {"COLOURS", "COULEURS"},
    {"RIMS", "JANTES"},
    {"DATA", "DONNÉES"},
    {"MORE", "PLUS"},
    {"WEB SITE", "SITE WEB"},
    {"DEALERS", "REVENDEURS"},
    {"CONTACT", "CONTACT"},
    {"Contact saved", "Contact enregistré"},
    {"Contact not saved", "Contact non enregistré"},
    {"MAP", "CARTE"},
    {"CALL", "APPELER"},
    {"E-MAIL", "E-MAIL"},
    {"Your enquiry", "Votre demande"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Bonjour,\n\nJe souhaite en savoir plus sur cette voiture. Merci de me contacter.\n\nCordialement"},
    {"SEARCH", "RECHERCHER"},
    {"YES", "OUI"},
    {"NO", "NON"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "Aucun concessionnaire n'a été trouvé près de votre position. Veuillez réessayer plus tard."},
    {"The photo could not be saved.", "La photo n'a pas pu être enregistrée."},
    {"The photo was saved to your photo album.", "La photo a été enregistrée dans votre album photo."},
    {"RACE MODE", "MODE DE COURSE"},
    {"Searching for dealers...", "Recherche des concessionnaires..."},
    {"LOADING", "CHARGEMENT"},
    {"RESUME", "REPRENDRE"},
    {"RESTART", "RECOMMENCER"},
    {"QUIT", "QUITTER"},
    {"Do you really want to restart the race?", "Voulez-vous vraiment recommencer la course ?"},
    {"Do you really want to quit the race?", "Voulez-vous vraiment quitter la course ?"},
    {"HOW TO RACE", "COMMENT JOUER"},
    {"PAUSE", "PAUSE"},
    {"RACE AGAIN", "REJOUER"},
    {"SHOWROOM", "SALON"},
    {"RESULTS", "RÉSULTATS"},
    {"YOUR RESULT", "VOTRE RÉSULTAT"},
    {"TIME", "TEMPS"},
    {"RECORD", "RECORD"},
    {"GAME MUSIC", "MUSIQUE DU JEU"},
    {"MY MUSIC", "MA MUSIQUE"},
    {"MUSIC VOLUME", "VOLUME MUSIQUE"},
    {"EFFECTS VOLUME", "VOLUME EFFETS"},
    {"TILT ← →", "INCLINAISON ← →"},
    {"TOUCH", "TACTILE"},
    {"SENSITIVITY", "SENSIBILITÉ"},
    {"MANUAL GEARS", "BOÎTE MANUELLE"},
    {"AUTO GAS", "ACCÉLÉRATION AUTO"},
    // Technical data
    {"Engine", "Moteur"},
    {"Displacement", "Cylindrée"},
    {"Power", "Puissance"},
    {"Torque", "Couple"},
    {"Top speed", "Vitesse maxi"},
    {"Weight", "Poids"},
    {"Drive", "Transmission"},
    {"All-wheel drive", "Transmission intégrale"},
    {"Rear-wheel drive", "Propulsion"},
    {"hp", "ch"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Je viens de piloter la <CAR> en <TIME>. Tu peux battre mon temps ?"},
    {"Look at my <CAR> in the showroom!", "Regarde ma <CAR> dans le salon !"},
    {"VELMIRA SHOWROOM", "SALON VELMIRA"},
    {"Version", "Version"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Les voitures, noms et données de cet exemple sont inventés. Réalisé avec notre propre moteur."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Boîte manuelle : glissez vers le haut ou A pour monter un rapport, vers le bas ou Z pour le descendre."},
    {"Automatic gears: the car shifts for you.", "Boîte automatique : la voiture change de rapport pour vous."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Accélérer : pédale de droite ou flèche haut. Freiner : pédale de gauche, flèche bas ou barre d'espace. Les "
     "pédales sont en bas de l'écran."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Accélération auto : la voiture accélère seule. Freinez avec la pédale en bas de l'écran, la flèche bas ou "
     "la barre d'espace."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Inclinez l'appareil ou maintenez les flèches gauche et droite pour diriger."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Touchez les flèches à gauche et à droite de l'écran pour diriger. Les flèches du clavier dirigent en mode "
     "inclinaison."},
    {"NO TIME", "AUCUN TEMPS"},
    // Paints
    {"Racing Red", "Rouge Course"},
    {"Glacier White", "Blanc Glacier"},
    {"Midnight Black", "Noir Minuit"},
    {"Lime Green", "Vert Citron"},
    {"Solar Yellow", "Jaune Solaire"},
    {"Ice Silver", "Argent Glacé"},
    {"Ocean Blue", "Bleu Océan"},
    {"Phantom Black", "Noir Fantôme"},
    {"Pearl White", "Blanc Nacré"},
    {"Sprint Red", "Rouge Sprint"},
    {"Royal Blue", "Bleu Roi"},
    {"Champagne", "Champagne"},
    {"British Green", "Vert Anglais"},
    {"Rosso Red", "Rouge Rosso"},
    {"Bianco White", "Blanc Bianco"},
    {"Nero Black", "Noir Nero"},
    {"Blu Notte", "Bleu Nuit"},
    {"Grigio Silver", "Argent Grigio"},
    {"Corsa Orange", "Orange Corsa"},
    {"Titan Grey", "Gris Titane"},
    {"Argento Silver", "Argent Argento"},
    {"Verde Green", "Vert Verde"},
    {"Giallo Yellow", "Jaune Giallo"},
    {"Verde Lime", "Vert Citron Verde"},
    {"Arancio Orange", "Orange Arancio"},
    // Rims
    {"Forged 10-Spoke", "Forgée 10 branches"},
    {"Turbine 7-Spoke", "Turbine 7 branches"},
    {"Classic 5-Spoke", "Classique 5 branches"},
    {"Star 5-Spoke", "Étoile 5 branches"},
    {"Twin 6-Spoke", "Double 6 branches"},
    {"Mesh 8-Spoke", "Grille 8 branches"},
    {"Sport 10-Spoke", "Sport 10 branches"},
    {"Split 5-Spoke", "Fendue 5 branches"},
    {"Y 6-Spoke", "Y 6 branches"},
    {"Blade 7-Spoke", "Lame 7 branches"},
    {"Cross 8-Spoke", "Croix 8 branches"},
    {"Racing 10-Spoke", "Course 10 branches"},
    {"Apex 5-Spoke", "Apex 5 branches"},
    {"Delta 6-Spoke", "Delta 6 branches"},
    {"Fan 7-Spoke", "Éventail 7 branches"},
    {"Wing 8-Spoke", "Aile 8 branches"},
    {"Race 10-Spoke", "Compétition 10 branches"},
};

}  // namespace

// Takes no arguments and returns a const reference to the one French LanguageWording. Because the
// object is a function-local static, it lives for the whole run and each call returns the same
// address, so callers may keep the reference instead of calling again. Nothing is allocated per
// call and there is no input that could fail. The reference is const, so neither the wrapper nor
// kFrench can be changed through it, and every reader sees identical data.
LanguageWording const& FrenchWording() {
    // Constructed only on the first call; since C++11 a local static is initialized exactly once,
    // even if threads race to make that first call. The braces pass nullptr as the first member,
    // then kFrench, then the row count. The count is the array's total byte size over one row's
    // size, computed at compile time: 5 rows of s bytes each would give 5s / s = 5. Because of
    // this, adding or dropping a row changes the count automatically. The int cast converts the
    // size_t quotient to an int, and the row count here is far below the int limit.
    static LanguageWording const wording{nullptr, kFrench, int(sizeof(kFrench) / sizeof(kFrench[0]))};
    // Hands back the static object itself rather than a copy. kFrench has static storage duration,
    // so it stays valid for every caller that reads it through the returned reference.
    return wording;
}

}  // namespace tools
