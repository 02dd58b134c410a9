#include "Wording.h"

namespace tools {

namespace {

// Mexican Spanish ("mex"): the words that differ from the Spanish table, which serves the rest.
Wording const kMexican[] = {
    {"Accelerate to full speed and stop the car inside the marked zone. The shorter your braking distance, the "
     "better your result.",
     "Acelera a fondo y detén el auto dentro de la zona marcada. Entre más corta sea tu distancia de frenado, "
     "mejor será tu resultado."},
    {"Keep the brake pressed until the car stands still inside the zone.",
     "Mantén el freno presionado hasta que el auto se detenga dentro de la zona."},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Elige un auto en la exposición, escoge su color y sus rines y empieza uno de los tres modos de carrera:"},
    {"Steer by tilting the device or with the arrows on the screen. Change the controls in the options.",
     "Maneja inclinando el celular o con las flechas de la pantalla. Cambia los controles en las opciones."},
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
    {"Manual gears: swipe up to shift up, swipe down to shift down.",
     "Transmisión manual: desliza hacia arriba para subir de velocidad y hacia abajo para bajar."},
    {"MANUAL GEARS", "TRANSMISIÓN MANUAL"},
    {"Auto gas: the car accelerates by itself, press the pedal to brake.",
     "Acelerador auto: el auto acelera solo, presiona el pedal para frenar."},
    {"Press the right pedal to accelerate, the left pedal to brake.",
     "Presiona el pedal derecho para acelerar y el izquierdo para frenar."},
    {"Tilt the device to steer.", "Inclina el celular para dar vuelta."},
    {"Touch the arrows on the left and right to steer.",
     "Toca las flechas de la izquierda y la derecha para dar vuelta."},
    {"hp", "HP"},
};

}  // namespace

LanguageWording const& MexicanSpanishWording() {
    static LanguageWording const wording{&SpanishWording(), kMexican, int(sizeof(kMexican) / sizeof(kMexican[0]))};
    return wording;
}

}  // namespace tools
