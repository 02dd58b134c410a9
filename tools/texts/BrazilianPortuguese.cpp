/*
 * Holds the Brazilian Portuguese texts as a fixed array of pairs, each pairing an English text
 * with its Portuguese rendering, and hands them out through one accessor that wraps the array in a
 * LanguageWording. The array sits in an unnamed namespace, so it has internal linkage and other
 * files can reach it only through BrazilianPortugueseWording. The rows are grouped under the
 * headings inside the array: race HUD, menus, technical data, sharing and control hints, then
 * paint and rim names. Rows containing <CAR> and <TIME> keep those tokens verbatim in the
 * Portuguese text, and the enquiry mail keeps its \n\n paragraph breaks, matching the English key.
 * Nothing changes after the first call, because both the array and the wrapper are const.
 */
#include "Wording.h"

namespace tools {

namespace {

// Portuguese of Brazil ("pt"); the Portugal table names what differs.
Wording const kBrazilian[] = {
    // Race HUD
    {"PERFECT", "PERFEITO"},
    {"PIN HIT", "CONE ATINGIDO"},
    {"SEC", "S"},
    {"GATE MISSED", "PORTA PERDIDA"},
    {"TIME TRIAL", "CONTRA O RELÓGIO"},
    {"SLALOM", "SLALOM"},
    {"BRAKE TEST", "TESTE DE FRENAGEM"},
    {"STAGE", "SETOR"},
    {"LAP", "VOLTA"},
    {"Tap the screen to start", "Toque na tela para começar"},
    {"READY", "PRONTO"},
    {"GO!", "JÁ!"},
    {"FINISH", "CHEGADA"},
    {"DISQUALIFIED", "DESCLASSIFICADO"},
    {"WRONG WAY", "CONTRAMÃO"},
    {"NEW RECORD", "NOVO RECORDE"},
    {"GHOST", "FANTASMA"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Percorra a pista o mais rápido que puder. Três setores dividem a sua volta; supere o seu melhor tempo para "
     "bater um novo recorde. Vire inclinando o aparelho (setas esquerda e direita do teclado) ou com as setas na "
     "tela; freie com o pedal na parte de baixo da tela, a seta para baixo ou a barra de espaço."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Aqui você troca as marchas: deslize para cima ou aperte A para subir a marcha, deslize para baixo ou aperte "
     "Z para reduzir. Suba a marcha sempre que o conta-giros encher. As placas ao lado da pista mostram "
     "velocidades: freie na primeira placa com uma velocidade que seu carro já atingiu e pare-o dentro da zona "
     "marcada com o pedal na parte de baixo da tela, a seta para baixo ou a barra de espaço. Quanto menor a "
     "distância de frenagem, melhor o resultado."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Passe pelos cones alternando esquerda e direita, pela porta ao lado de cada um. Cada cone atingido soma "
     "três segundos, cada porta perdida soma dez segundos. Vire inclinando o aparelho (setas esquerda e direita "
     "do teclado) ou com as setas na tela."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Deslize para cima ou aperte A para engatar a primeira, e de novo sempre que o conta-giros encher. Freie na "
     "primeira placa com uma velocidade que você já atingiu: segure o pedal embaixo na tela, a seta para baixo ou "
     "o espaço."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Continue freando com o pedal na parte de baixo da tela, a seta para baixo ou a barra de espaço até o carro "
     "parar dentro da zona."},
    // Menus
    {"BACK", "VOLTAR"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Escolha um carro no salão, a cor e as rodas, e comece um dos três modos de corrida:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Dirija inclinando o aparelho (no teclado: setas esquerda e direita) ou com as setas na tela. Os pedais "
     "ficam na parte de baixo da tela: freie ali ou com a seta para baixo ou a barra de espaço; sem aceleração "
     "auto, o pedal direito ou a seta para cima acelera. Com câmbio manual, deslize para cima ou para baixo ou "
     "aperte A ou Z. Esc pausa a corrida. Mude os controles nas opções."},
    {"CARS", "CARROS"},
    {"SCORES", "PONTUAÇÕES"},
    {"OPTIONS", "OPÇÕES"},
    {"EXTRAS", "EXTRAS"},
    {"CONTROLS", "CONTROLES"},
    {"SOUND", "SOM"},
    {"GUIDE", "GUIA"},
    {"ABOUT", "SOBRE"},
    {"CHOOSE YOUR CAR", "ESCOLHA SEU CARRO"},
    {"RACE", "CORRIDA"},
    {"COLOURS", "CORES"},
    {"RIMS", "RODAS"},
    {"DATA", "DADOS"},
    {"MORE", "MAIS"},
    {"WEB SITE", "SITE"},
    {"DEALERS", "REVENDAS"},
    {"CONTACT", "CONTATO"},
    {"Contact saved", "Contato salvo"},
    {"Contact not saved", "Contato não salvo"},
    {"MAP", "MAPA"},
    {"CALL", "LIGAR"},
    {"E-MAIL", "E-MAIL"},
    {"Your enquiry", "Sua consulta"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Olá,\n\nGostaria de saber mais sobre este carro. Por favor, entre em contato comigo.\n\nAtenciosamente"},
    {"SEARCH", "BUSCAR"},
    {"YES", "SIM"},
    {"NO", "NÃO"},
    {"OK", "OK"},
    {"No dealer could be found near your position. Please try again later.",
     "Nenhuma concessionária foi encontrada perto de você. Tente novamente mais tarde."},
    {"The photo could not be saved.", "Não foi possível salvar a foto."},
    {"The photo was saved to your photo album.", "A foto foi salva no seu álbum de fotos."},
    {"RACE MODE", "MODO DE CORRIDA"},
    {"Searching for dealers...", "Buscando concessionárias..."},
    {"LOADING", "CARREGANDO"},
    {"RESUME", "CONTINUAR"},
    {"RESTART", "REINICIAR"},
    {"QUIT", "SAIR"},
    {"Do you really want to restart the race?", "Quer mesmo reiniciar a corrida?"},
    {"Do you really want to quit the race?", "Quer mesmo sair da corrida?"},
    {"HOW TO RACE", "COMO CORRER"},
    {"PAUSE", "PAUSA"},
    {"RACE AGAIN", "CORRER DE NOVO"},
    {"SHOWROOM", "SALÃO"},
    {"RESULTS", "RESULTADOS"},
    {"YOUR RESULT", "SEU RESULTADO"},
    {"TIME", "TEMPO"},
    {"RECORD", "RECORDE"},
    {"GAME MUSIC", "MÚSICA DO JOGO"},
    {"MY MUSIC", "MINHAS MÚSICAS"},
    {"MUSIC VOLUME", "VOLUME DA MÚSICA"},
    {"EFFECTS VOLUME", "VOLUME DOS EFEITOS"},
    {"TILT ← →", "INCLINAR ← →"},
    {"TOUCH", "TOQUE"},
    {"SENSITIVITY", "SENSIBILIDADE"},
    {"MANUAL GEARS", "CÂMBIO MANUAL"},
    {"AUTO GAS", "ACELERAÇÃO AUTO"},
    // Technical data
    {"Engine", "Motor"},
    {"Displacement", "Cilindrada"},
    {"Power", "Potência"},
    {"Torque", "Torque"},
    {"Top speed", "Velocidade máxima"},
    {"Weight", "Peso"},
    {"Drive", "Tração"},
    {"All-wheel drive", "Tração integral"},
    {"Rear-wheel drive", "Tração traseira"},
    {"hp", "cv"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Acabei de pilotar o <CAR> em <TIME>. Você consegue bater meu tempo?"},
    {"Look at my <CAR> in the showroom!", "Veja o meu <CAR> no salão!"},
    {"VELMIRA SHOWROOM", "SALÃO VELMIRA"},
    {"Version", "Versão"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Os carros, nomes e dados deste exemplo são inventados. Feito com o nosso próprio motor."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Câmbio manual: deslize para cima ou aperte A para subir a marcha, para baixo ou Z para reduzir."},
    {"Automatic gears: the car shifts for you.", "Câmbio automático: o carro troca as marchas para você."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Acelerar: pedal direito ou seta para cima. Frear: pedal esquerdo, seta para baixo ou barra de espaço. Os "
     "pedais ficam na parte de baixo da tela."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Aceleração auto: o carro acelera sozinho. Freie com o pedal na parte de baixo da tela, a seta para baixo ou "
     "a barra de espaço."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Incline o aparelho ou segure as setas esquerda e direita do teclado para virar."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Toque nas setas à esquerda e à direita da tela para virar. As setas do teclado viram no modo inclinação."},
    {"NO TIME", "SEM TEMPO"},
    // Paints
    {"Racing Red", "Vermelho Corrida"},
    {"Glacier White", "Branco Glacial"},
    {"Midnight Black", "Preto Meia-Noite"},
    {"Lime Green", "Verde Limão"},
    {"Solar Yellow", "Amarelo Solar"},
    {"Ice Silver", "Prata Gelo"},
    {"Ocean Blue", "Azul Oceano"},
    {"Phantom Black", "Preto Fantasma"},
    {"Pearl White", "Branco Pérola"},
    {"Sprint Red", "Vermelho Sprint"},
    {"Royal Blue", "Azul Real"},
    {"Champagne", "Champanhe"},
    {"British Green", "Verde Inglês"},
    {"Rosso Red", "Vermelho Rosso"},
    {"Bianco White", "Branco Bianco"},
    {"Nero Black", "Preto Nero"},
    {"Blu Notte", "Azul Noite"},
    {"Grigio Silver", "Prata Grigio"},
    {"Corsa Orange", "Laranja Corsa"},
    {"Titan Grey", "Cinza Titânio"},
    {"Argento Silver", "Prata Argento"},
    {"Verde Green", "Verde Intenso"},
    {"Giallo Yellow", "Amarelo Giallo"},
    {"Verde Lime", "Verde Limão Claro"},
    {"Arancio Orange", "Laranja Arancio"},
    // Rims
    {"Forged 10-Spoke", "Forjada 10 raios"},
    {"Turbine 7-Spoke", "Turbina 7 raios"},
    {"Classic 5-Spoke", "Clássica 5 raios"},
    {"Star 5-Spoke", "Estrela 5 raios"},
    {"Twin 6-Spoke", "Dupla 6 raios"},
    {"Mesh 8-Spoke", "Malha 8 raios"},
    {"Sport 10-Spoke", "Esportiva 10 raios"},
    {"Split 5-Spoke", "Dividida 5 raios"},
    {"Y 6-Spoke", "Y 6 raios"},
    {"Blade 7-Spoke", "Lâmina 7 raios"},
    {"Cross 8-Spoke", "Cruz 8 raios"},
    {"Racing 10-Spoke", "Racing 10 raios"},
    {"Apex 5-Spoke", "Ápice 5 raios"},
    {"Delta 6-Spoke", "Delta 6 raios"},
    {"Fan 7-Spoke", "Leque 7 raios"},
    {"Wing 8-Spoke", "Asa 8 raios"},
    {"Race 10-Spoke", "Corrida 10 raios"},
};

}  // namespace

// Takes no arguments and returns a reference to a single LanguageWording that lives for the rest
// of the program, because it is a function-local static. Every call returns the same object at the
// same address, so callers may keep the reference or the address across calls instead of asking
// again. Nothing is allocated per call and there is no input to reject, so the function has no
// failure path. The object is const, so callers can read the table through it but cannot change
// the wrapper, and the array behind it is const as well.
LanguageWording const& BrazilianPortugueseWording() {
    // Built only on the first call; since C++11 the initialization of a local static runs exactly
    // once, even when several threads make that first call at the same time. The braces pass
    // nullptr as the first member, then the array, then the row count. The count divides the
    // array's total byte size by the size of one row at compile time, so adding or removing a row
    // needs no other edit: with 3 rows of s bytes each it yields 3s / s = 3. The int cast turns
    // the size_t quotient into an int, and the row count here is far below the int limit.
    static LanguageWording const wording{nullptr, kBrazilian, int(sizeof(kBrazilian) / sizeof(kBrazilian[0]))};
    // Returns the static object itself rather than a copy, because the return type is a const
    // reference. kBrazilian has static storage duration, so the array outlives every caller that
    // reads it through the returned object.
    return wording;
}

}  // namespace tools
