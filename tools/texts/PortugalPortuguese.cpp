/*
 * Supplies the European Portuguese wording as a table that pairs each English key with its
 * translated text. The table is reached only through PortugalPortugueseWording, which builds one
 * shared LanguageWording on its first call. That wording is given three values in this order: a
 * pointer to the Brazilian Portuguese wording, this table, and the table's entry count. The table
 * lists far fewer texts than the Russian or Spanish tables, because the linked Brazilian wording
 * stands behind it. Each key must match the English text exactly, line breaks and the <CAR> and
 * <TIME> tokens included, and both translations that use those tokens keep them unchanged.
 */
#include "Wording.h"

namespace tools {

namespace {

// Portuguese of Portugal ("ptl"): the words that differ from the Brazilian table, which serves the rest.
Wording const kPortugal[] = {
    {"BRAKE TEST", "TESTE DE TRAVAGEM"},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Aqui as mudanças são manuais: deslize para cima ou carregue em A para subir de mudança, deslize para baixo "
     "ou carregue em Z para reduzir. Suba de mudança sempre que o conta-rotações estiver cheio. As placas junto à "
     "pista indicam velocidades: trave na primeira placa com uma velocidade que o seu carro já atingiu e pare-o "
     "dentro da zona marcada com o pedal na parte de baixo do ecrã, a seta para baixo ou a barra de espaços. "
     "Quanto menor a distância de travagem, melhor o resultado."},
    {"Tap the screen to start", "Toque no ecrã para começar"},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Deslize para cima ou carregue em A para engrenar, e de novo quando o conta-rotações estiver cheio. Trave "
     "na primeira placa com uma velocidade já atingida: pedal em baixo, seta para baixo ou espaço."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Continue a travar com o pedal na parte de baixo do ecrã, a seta para baixo ou a barra de espaços até o "
     "carro parar dentro da zona."},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Escolha um carro no stand, a cor e as jantes, e comece um dos três modos de corrida:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Conduza inclinando o dispositivo (com teclado: setas esquerda e direita) ou com as setas no ecrã. Os pedais "
     "estão na parte de baixo do ecrã: trave aí ou com a seta para baixo ou a barra de espaços; sem aceleração "
     "auto, o pedal direito ou a seta para cima acelera. Com caixa manual, deslize para cima ou para baixo ou "
     "carregue em A ou Z. Esc põe a corrida em pausa. Altere os controlos nas opções."},
    {"CONTROLS", "CONTROLOS"},
    {"RIMS", "JANTES"},
    {"CHOOSE YOUR CAR", "ESCOLHA O SEU CARRO"},
    {"DEALERS", "PONTOS DE VENDA"},
    {"CONTACT", "CONTACTO"},
    {"Contact saved", "Contacto guardado"},
    {"Contact not saved", "Contacto não guardado"},
    {"CALL", "TELEFONAR"},
    {"Your enquiry", "O seu pedido"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Olá,\n\nGostaria de saber mais sobre este carro. Por favor, contacte-me.\n\nCom os melhores cumprimentos"},
    {"SEARCH", "PROCURAR"},
    {"No dealer could be found near your position. Please try again later.",
     "Não foi encontrado nenhum concessionário perto da sua posição. Tente novamente mais tarde."},
    {"The photo could not be saved.", "Não foi possível guardar a fotografia."},
    {"The photo was saved to your photo album.", "A fotografia foi guardada no seu álbum."},
    {"Searching for dealers...", "A procurar concessionários..."},
    {"LOADING", "A CARREGAR"},
    {"SHOWROOM", "STAND"},
    {"VELMIRA SHOWROOM", "STAND VELMIRA"},
    {"YOUR RESULT", "O SEU RESULTADO"},
    {"MY MUSIC", "A MINHA MÚSICA"},
    {"MANUAL GEARS", "CAIXA MANUAL"},
    {"Torque", "Binário"},
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Acabei de conduzir o <CAR> em <TIME>. Consegues bater o meu tempo?"},
    {"Look at my <CAR> in the showroom!", "Vê o meu <CAR> no stand!"},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Caixa manual: deslize para cima ou carregue em A para subir de mudança, para baixo ou em Z para reduzir."},
    {"Automatic gears: the car shifts for you.", "Caixa automática: o carro muda de mudança por si."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Acelerar: pedal direito ou seta para cima. Travar: pedal esquerdo, seta para baixo ou barra de espaços. Os "
     "pedais estão na parte de baixo do ecrã."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Aceleração auto: o carro acelera sozinho. Trave com o pedal na parte de baixo do ecrã, a seta para baixo ou "
     "a barra de espaços."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Incline o dispositivo ou mantenha as setas esquerda e direita para conduzir."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Toque nas setas à esquerda e à direita do ecrã para conduzir. As setas do teclado funcionam no modo "
     "inclinação."},
    {"Sport 10-Spoke", "Desportiva 10 raios"},
    {"Titan Grey", "Cinzento Titânio"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Percorra a pista o mais depressa possível. Três setores dividem a sua volta; bata o seu melhor tempo para "
     "estabelecer um novo recorde. Conduza inclinando o dispositivo (setas esquerda e direita do teclado) ou com "
     "as setas no ecrã; trave com o pedal na parte de baixo do ecrã, a seta para baixo ou a barra de espaços."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Passe pelos cones alternadamente pela esquerda e pela direita, pela porta ao lado de cada um. Cada cone "
     "tocado acrescenta três segundos, cada porta falhada acrescenta dez segundos. Conduza inclinando o "
     "dispositivo (setas esquerda e direita do teclado) ou com as setas no ecrã."},
};

}  // namespace

// Returns the same object on every call, so callers may keep the reference or compare addresses.
// The object, the table it points at and the string literals in that table all have static storage
// and stay valid until the program ends.
LanguageWording const& PortugalPortugueseWording() {
    // A function-local static is built once, on the first call, and C++11 makes that build run
    // only once even when threads reach it together. Calling BrazilianPortugueseWording() inside
    // this initializer runs that accessor first, so the linked wording already exists when this
    // one is made, whatever order the translation units start in. The count is the array size
    // divided by one element: 41 entries give 41 * sizeof(Wording) / sizeof(Wording) = 41, cast
    // from size_t to int. It follows edits to the table only while kPortugal stays an array, not a
    // pointer.
    static LanguageWording const wording{
        &BrazilianPortugueseWording(), kPortugal, int(sizeof(kPortugal) / sizeof(kPortugal[0]))};
    // The reference points at the static above, never at a copy, so every caller reads the one
    // table, its count and the same Brazilian link.
    return wording;
}

}  // namespace tools
