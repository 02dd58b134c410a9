/*
 * Supplies the Spanish wording of Spain as a table of English key and Spanish text, returned
 * through SpanishWording as a single LanguageWording built on the first call. The table uses the
 * same sections as the Russian one, from race HUD through rims. Like the Russian wording, it links
 * to no other wording, so the table alone has to contain every text it translates. A few entries
 * map a key to identical text, such as SLALOM, EXTRAS and OK; they are still entries and count
 * toward the size. The sharing sentences keep the <CAR> and <TIME> tokens unchanged, and the rim
 * and paint names keep the English key's wording only where the Spanish text repeats it.
 */
#include "Wording.h"

namespace tools {

namespace {

// Spanish of Spain; the Mexican table names what differs.
Wording const kSpanish[] = {
    // Race HUD
    {"PERFECT", "PERFECTO"},
    {"PIN HIT", "BOLO DERRIBADO"},
    {"SEC", "S"},
    {"GATE MISSED", "PUERTA FALLADA"},
    {"TIME TRIAL", "CONTRARRELOJ"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "PRUEBA DE FRENADO"},
    {"STAGE", "SECTOR"},
    {"LAP", "VUELTA"},
    {"Tap the screen to start", "Toca la pantalla para empezar"},
    {"READY", "PREPARADOS"},
    {"GO!", "¡YA!"},
    {"FINISH", "META"},
    {"DISQUALIFIED", "DESCALIFICADO"},
    {"WRONG WAY", "DIRECCIÓN CONTRARIA"},
    {"NEW RECORD", "NUEVO RÉCORD"},
    {"GHOST", "FANTASMA"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Recorre el circuito lo más rápido que puedas. Tres sectores dividen tu vuelta; supera tu mejor tiempo para "
     "marcar un nuevo récord. Gira inclinando el dispositivo (flechas izquierda y derecha del teclado) o con las "
     "flechas de la pantalla; frena con el pedal de la parte inferior de la pantalla, la flecha abajo o la barra "
     "espaciadora."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Aquí cambias de marcha tú: desliza hacia arriba o pulsa A para subir de marcha, desliza hacia abajo o pulsa "
     "Z para bajar. Sube de marcha cada vez que el cuentarrevoluciones se llene. Los carteles junto a la pista "
     "indican velocidades: frena en el primer cartel cuya velocidad haya alcanzado tu coche y detenlo dentro de "
     "la zona marcada con el pedal de la parte inferior de la pantalla, la flecha abajo o la barra espaciadora. "
     "Cuanto más corta sea tu distancia de frenado, mejor será tu resultado."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Pasa los conos alternando izquierda y derecha, por la puerta que hay junto a cada uno. Cada cono derribado "
     "suma tres segundos y cada puerta fallada suma diez segundos. Gira inclinando el dispositivo (flechas "
     "izquierda y derecha del teclado) o con las flechas de la pantalla."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Desliza hacia arriba o pulsa A para meter la primera, y otra vez cada vez que el cuentarrevoluciones se "
     "llene. Frena en el primer cartel cuya velocidad hayas alcanzado: mantén el pedal de abajo, la flecha abajo "
     "o la barra espaciadora."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Sigue frenando con el pedal de la parte inferior de la pantalla, la flecha abajo o la barra espaciadora "
     "hasta que el coche se detenga dentro de la zona."},
    // Menus
    {"BACK", "ATRÁS"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Elige un coche en el concesionario, escoge su color y sus llantas y empieza uno de los tres modos de "
     "carrera:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Gira inclinando el dispositivo (con teclado: flechas izquierda y derecha) o con las flechas de la pantalla. "
     "Los pedales están en la parte inferior de la pantalla: frena ahí o con la flecha abajo o la barra "
     "espaciadora; sin acelerador auto, el pedal derecho o la flecha arriba acelera. Con cambio manual, desliza "
     "hacia arriba o abajo o pulsa A o Z. Esc pone la carrera en pausa. Cambia los controles en las opciones."},
    {"CARS", "COCHES"},
    {"SCORES", "PUNTUACIONES"},
    {"OPTIONS", "OPCIONES"},
    {"EXTRAS", "EXTRAS"},
    {"CONTROLS", "CONTROLES"},
    {"SOUND", "SONIDO"},
    {"GUIDE", "GUÍA"},
    {"ABOUT", "ACERCA DE"},
    {"CHOOSE YOUR CAR", "ELIGE TU COCHE"},
    {"RACE", "CARRERA"},
    {"COLOURS", "COLORES"},
    {"RIMS", "LLANTAS"},
    {"DATA", "DATOS"},
    {"MORE", "MÁS"},
    {"WEB SITE", "SITIO WEB"},
    {"DEALERS", "PUNTOS DE VENTA"},
    {"CONTACT", "CONTACTO"},
    {"Contact saved", "Contacto guardado"},
    {"Contact not saved", "Contacto no guardado"},
    {"MAP", "MAPA"},
    {"CALL", "LLAMAR"},
    {"E-MAIL", "CORREO"},
    {"Your enquiry", "Tu consulta"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Hola:\n\nMe gustaría saber más sobre este coche. Por favor, póngase en contacto conmigo.\n\nUn saludo"},
    {"SEARCH", "BUSCAR"},
    {"YES", "SÍ"},
    {"NO", "NO"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "No se ha encontrado ningún concesionario cerca de tu posición. Inténtalo de nuevo más tarde."},
    {"The photo could not be saved.", "No se ha podido guardar la foto."},
    {"The photo was saved to your photo album.", "La foto se ha guardado en tu álbum de fotos."},
    {"RACE MODE", "MODO DE CARRERA"},
    {"Searching for dealers...", "Buscando concesionarios..."},
    {"LOADING", "CARGANDO"},
    {"RESUME", "CONTINUAR"},
    {"RESTART", "REINICIAR"},
    {"QUIT", "SALIR"},
    {"Do you really want to restart the race?", "¿Seguro que quieres reiniciar la carrera?"},
    {"Do you really want to quit the race?", "¿Seguro que quieres salir de la carrera?"},
    {"HOW TO RACE", "CÓMO JUGAR"},
    {"PAUSE", "PAUSA"},
    {"RACE AGAIN", "OTRA VEZ"},
    {"SHOWROOM", "EXPOSICIÓN"},
    {"RESULTS", "RESULTADOS"},
    {"YOUR RESULT", "TU RESULTADO"},
    {"TIME", "TIEMPO"},
    {"RECORD", "RÉCORD"},
    {"GAME MUSIC", "MÚSICA DEL JUEGO"},
    {"MY MUSIC", "MI MÚSICA"},
    {"MUSIC VOLUME", "VOLUMEN MÚSICA"},
    {"EFFECTS VOLUME", "VOLUMEN EFECTOS"},
    {"TILT ← →", "INCLINAR ← →"},
    {"TOUCH", "TÁCTIL"},
    {"SENSITIVITY", "SENSIBILIDAD"},
    {"MANUAL GEARS", "CAMBIO MANUAL"},
    {"AUTO GAS", "ACELERADOR AUTO"},
    // Technical data
    {"Engine", "Motor"},
    {"Displacement", "Cilindrada"},
    {"Power", "Potencia"},
    {"Torque", "Par motor"},
    {"Top speed", "Velocidad máxima"},
    {"Weight", "Peso"},
    {"Drive", "Tracción"},
    {"All-wheel drive", "Tracción total"},
    {"Rear-wheel drive", "Propulsión trasera"},
    {"hp", "CV"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Acabo de conducir el <CAR> en <TIME>. ¿Puedes superar mi tiempo?"},
    {"Look at my <CAR> in the showroom!", "¡Mira mi <CAR> en la exposición!"},
    {"VELMIRA SHOWROOM", "EXPOSICIÓN VELMIRA"},
    {"Version", "Versión"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Los coches, nombres y datos de este ejemplo son inventados. Hecho con nuestro propio motor."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Cambio manual: desliza hacia arriba o pulsa A para subir de marcha, hacia abajo o Z para bajar."},
    {"Automatic gears: the car shifts for you.", "Cambio automático: el coche cambia de marcha por ti."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Acelerar: pedal derecho o flecha arriba. Frenar: pedal izquierdo, flecha abajo o barra espaciadora. Los "
     "pedales están en la parte inferior de la pantalla."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Acelerador auto: el coche acelera solo. Frena con el pedal de la parte inferior de la pantalla, la flecha "
     "abajo o la barra espaciadora."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Inclina el dispositivo o mantén las flechas izquierda y derecha para girar."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Toca las flechas de la izquierda y la derecha de la pantalla para girar. Las flechas del teclado giran en "
     "el modo inclinación."},
    {"NO TIME", "SIN TIEMPO"},
    // Paints
    {"Racing Red", "Rojo Carreras"},
    {"Glacier White", "Blanco Glaciar"},
    {"Midnight Black", "Negro Medianoche"},
    {"Lime Green", "Verde Lima"},
    {"Solar Yellow", "Amarillo Solar"},
    {"Ice Silver", "Plata Hielo"},
    {"Ocean Blue", "Azul Océano"},
    {"Phantom Black", "Negro Fantasma"},
    {"Pearl White", "Blanco Perla"},
    {"Sprint Red", "Rojo Sprint"},
    {"Royal Blue", "Azul Real"},
    {"Champagne", "Champán"},
    {"British Green", "Verde Inglés"},
    {"Rosso Red", "Rojo Rosso"},
    {"Bianco White", "Blanco Bianco"},
    {"Nero Black", "Negro Nero"},
    {"Blu Notte", "Azul Noche"},
    {"Grigio Silver", "Plata Grigio"},
    {"Corsa Orange", "Naranja Corsa"},
    {"Titan Grey", "Gris Titanio"},
    {"Argento Silver", "Plata Argento"},
    {"Verde Green", "Verde Intenso"},
    {"Giallo Yellow", "Amarillo Giallo"},
    {"Verde Lime", "Verde Lima Claro"},
    {"Arancio Orange", "Naranja Arancio"},
    // Rims
    {"Forged 10-Spoke", "Forjada 10 radios"},
    {"Turbine 7-Spoke", "Turbina 7 radios"},
    {"Classic 5-Spoke", "Clásica 5 radios"},
    {"Star 5-Spoke", "Estrella 5 radios"},
    {"Twin 6-Spoke", "Doble 6 radios"},
    {"Mesh 8-Spoke", "Malla 8 radios"},
    {"Sport 10-Spoke", "Sport 10 radios"},
    {"Split 5-Spoke", "Partida 5 radios"},
    {"Y 6-Spoke", "Y 6 radios"},
    {"Blade 7-Spoke", "Cuchilla 7 radios"},
    {"Cross 8-Spoke", "Cruz 8 radios"},
    {"Racing 10-Spoke", "Racing 10 radios"},
    {"Apex 5-Spoke", "Apex 5 radios"},
    {"Delta 6-Spoke", "Delta 6 radios"},
    {"Fan 7-Spoke", "Abanico 7 radios"},
    {"Wing 8-Spoke", "Ala 8 radios"},
    {"Race 10-Spoke", "Carrera 10 radios"},
};

}  // namespace

// Returns the same static object on every call, so the reference stays valid for the whole run,
// and the kSpanish pointer inside it always refers to the table defined above.
LanguageWording const& SpanishWording() {
    // The three values given are the linked wording, the table and its count. Passing nullptr
    // first leaves the Spanish table standing alone, whereas the Portuguese wording of Portugal
    // passes the Brazilian one there. The initializer runs on the first call only, and concurrent
    // first calls wait for it under C++11 rules. The count is computed, not typed: the array's
    // byte size over one Wording's byte size, so adding a pair raises it by one with no other
    // edit; the cast to int narrows the size_t result.
    static LanguageWording const wording{nullptr, kSpanish, int(sizeof(kSpanish) / sizeof(kSpanish[0]))};
    // Handing out a reference rather than a value means no caller copies the wording; all callers
    // share this one instance.
    return wording;
}

}  // namespace tools
