#include "Wording.h"

namespace tools {

namespace {

// Portuguese of Portugal ("ptl"): the words that differ from the Brazilian table, which serves the rest.
Wording const kPortugal[] = {
    {"BRAKE TEST", "TESTE DE TRAVAGEM"},
    {"Accelerate to full speed and stop the car inside the marked zone. The shorter your braking distance, the "
     "better your result.",
     "Acelere a fundo e pare o carro dentro da zona marcada. Quanto menor a distância de travagem, melhor o "
     "resultado."},
    {"Tap the screen to start", "Toque no ecrã para começar"},
    {"Brake as late as you dare: hit the brake when you pass the first marker.",
     "Trave o mais tarde que se atrever: carregue no travão ao passar pela primeira marca."},
    {"Keep the brake pressed until the car stands still inside the zone.",
     "Mantenha o travão carregado até o carro parar dentro da zona."},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Escolha um carro no stand, a cor e as jantes, e comece um dos três modos de corrida:"},
    {"Steer by tilting the device or with the arrows on the screen. Change the controls in the options.",
     "Conduza inclinando o dispositivo ou com as setas no ecrã. Altere os controlos nas opções."},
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
    {"Manual gears: swipe up to shift up, swipe down to shift down.",
     "Caixa manual: deslize para cima para subir de mudança, para baixo para reduzir."},
    {"Automatic gears: the car shifts for you.", "Caixa automática: o carro muda de mudança por si."},
    {"Press the right pedal to accelerate, the left pedal to brake.",
     "Carregue no pedal direito para acelerar e no esquerdo para travar."},
    {"Auto gas: the car accelerates by itself, press the pedal to brake.",
     "Aceleração auto: o carro acelera sozinho, carregue no pedal para travar."},
    {"Tilt the device to steer.", "Incline o dispositivo para conduzir."},
    {"Touch the arrows on the left and right to steer.", "Toque nas setas à esquerda e à direita para conduzir."},
    {"Sport 10-Spoke", "Desportiva 10 raios"},
    {"Titan Grey", "Cinzento Titânio"},
};

}  // namespace

LanguageWording const& PortugalPortugueseWording() {
    static LanguageWording const wording{
        &BrazilianPortugueseWording(), kPortugal, int(sizeof(kPortugal) / sizeof(kPortugal[0]))};
    return wording;
}

}  // namespace tools
