/*
 * Supplies the Mexican Spanish wording as a short table of English-to-Spanish pairs plus a link to
 * the Spanish wording. MexicanSpanishWording builds one LanguageWording on its first call, packing
 * the address of the Spanish wording, this table and its count together. Unlike the German,
 * Italian and Polish tables, this one has no section headers, and its 27 entries follow their own
 * order rather than the screen grouping those tables use. Pairs keep the same conventions as the
 * full tables: split literals joined by the compiler, "\n\n" breaks in the email body, and <CAR>
 * and <TIME> carried through.
 */
#include "Wording.h"

namespace tools {

namespace {

// Mexican Spanish ("mex"): the words that differ from the Spanish table, which serves the rest.
Wording const kMexican[] = {
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Aquí tú cambias de velocidad: desliza hacia arriba o presiona A para subir, desliza hacia abajo o presiona "
     "Z para bajar. Sube de velocidad cada que el tacómetro se llene. Los letreros junto a la pista marcan "
     "velocidades: frena en el primer letrero cuya velocidad ya alcanzó tu auto y detenlo dentro de la zona "
     "marcada con el pedal de la parte de abajo de la pantalla, la flecha abajo o la barra espaciadora. Entre más "
     "corta sea tu distancia de frenado, mejor será tu resultado."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Sigue frenando con el pedal de la parte de abajo de la pantalla, la flecha abajo o la barra espaciadora "
     "hasta que el auto se detenga dentro de la zona."},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Elige un auto en la exposición, escoge su color y sus rines y empieza uno de los tres modos de carrera:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Maneja inclinando el celular (con teclado: flechas izquierda y derecha) o con las flechas de la pantalla. "
     "Los pedales están en la parte de abajo de la pantalla: frena ahí o con la flecha abajo o la barra "
     "espaciadora; sin acelerador auto, el pedal derecho o la flecha arriba acelera. Con transmisión manual, "
     "desliza hacia arriba o abajo o presiona A o Z. Esc pone la carrera en pausa. Cambia los controles en las "
     "opciones."},
    {"CARS", "AUTOS"},
    {"CHOOSE YOUR CAR", "ELIGE TU AUTO"},
    {"RIMS", "RINES"},
    {"DEALERS", "AGENCIAS"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Hola:\n\nMe gustaría saber más sobre este auto. Por favor, contácteme.\n\nSaludos cordiales"},
    {"No dealer could be found near your position. Please try again later.",
     "No se encontró ningún distribuidor cerca de tu ubicación. Vuelve a intentarlo más tarde."},
    {"The photo could not be saved.", "No se pudo guardar la foto."},
    {"The photo was saved to your photo album.", "La foto se guardó en tu álbum de fotos."},
    {"Searching for dealers...", "Buscando distribuidores..."},
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Acabo de manejar el <CAR> en <TIME>. ¿Puedes superar mi tiempo?"},
    {"Look at my <CAR> in the showroom!", "¡Mira mi <CAR> en la exposición!"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Los autos, nombres y datos de este ejemplo son inventados. Hecho con nuestro propio motor."},
    {"Automatic gears: the car shifts for you.", "Transmisión automática: el auto cambia de velocidad por ti."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Transmisión manual: desliza hacia arriba o presiona A para subir, hacia abajo o Z para bajar."},
    {"MANUAL GEARS", "TRANSMISIÓN MANUAL"},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Acelerador auto: el auto acelera solo. Frena con el pedal abajo en la pantalla, la flecha abajo o la barra "
     "espaciadora."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Acelerar: pedal derecho o flecha arriba. Frenar: pedal izquierdo, flecha abajo o barra espaciadora. Los "
     "pedales están en la parte de abajo de la pantalla."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Inclina el celular o mantén presionadas las flechas izquierda y derecha para dar vuelta."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Toca las flechas de la izquierda y la derecha de la pantalla para dar vuelta. Las flechas del teclado "
     "funcionan en el modo inclinación."},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Recorre el circuito lo más rápido que puedas. Tres sectores dividen tu vuelta; supera tu mejor tiempo para "
     "marcar un nuevo récord. Maneja inclinando el celular (flechas izquierda y derecha del teclado) o con las "
     "flechas de la pantalla; frena con el pedal de la parte de abajo de la pantalla, la flecha abajo o la barra "
     "espaciadora."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Pasa los conos alternando izquierda y derecha, por la puerta que está junto a cada uno. Cada cono que tires "
     "suma tres segundos y cada puerta que falles suma diez segundos. Maneja inclinando el celular (flechas "
     "izquierda y derecha del teclado) o con las flechas de la pantalla."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Desliza hacia arriba o presiona A para meter primera y otra vez cada que el tacómetro se llene. Frena en el "
     "primer letrero cuya velocidad ya alcanzaste: mantén presionado el pedal de abajo, la flecha abajo o la "
     "barra espaciadora."},
    {"hp", "HP"},
};

}  // namespace

// Returns the Mexican Spanish wording and is the only route to kMexican, which has internal
// linkage. The object is a function-local static that lives until program exit.
LanguageWording const& MexicanSpanishWording() {
    // SpanishWording() runs inside this static's initializer, so it is called on the first call to
    // MexicanSpanishWording, not at program start. The address of the object it returns goes into
    // the first field, where the German, Italian and Polish wordings hold nullptr. The count is
    // sizeof(kMexican) / sizeof(kMexican[0]): 27 entries give 27 × sizeof(Wording) /
    // sizeof(Wording) = 27, and a new pair raises it with no other edit. C++11 guarantees this
    // whole initializer runs once, even if threads race on the first call.
    static LanguageWording const wording{&SpanishWording(), kMexican, int(sizeof(kMexican) / sizeof(kMexican[0]))};
    // Every call returns the same object, so the Spanish address stored during the first call is
    // the one all callers see.
    return wording;
}

}  // namespace tools
