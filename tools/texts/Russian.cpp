/*
 * Supplies the Russian wording: a table pairing each English text with its Russian form, handed
 * out through RussianWording as one LanguageWording built on the first call. Comments group the
 * table into race HUD, menus, technical data, sharing and control hints, paints and rims; the
 * grouping is only visual and changes nothing in the data. Unlike the European Portuguese wording,
 * this one links to no other wording, so the table by itself must hold every text it translates.
 * Keys are exact English strings, and the Russian sentences keep the <CAR> and <TIME> tokens
 * verbatim so they can still be found in the translated text.
 */
#include "Wording.h"

namespace tools {

namespace {

// Each entry gives the English key first and its translation second. Upper-case keys get
// upper-case Russian, so labels keep the same style as the key. Keys must match byte for byte:
// "TILT ← →" holds non-ASCII arrows and the enquiry letter keeps its blank-line breaks, so
// retyping either with other characters or spacing makes a different key. Short labels may shrink
// sharply, as "SEC" becomes a single letter and "Top speed" an abbreviation, while long help texts
// are translated as whole sentences rather than split into pieces.
Wording const kRussian[] = {
    // Race HUD
    {"PERFECT", "ИДЕАЛЬНО"},
    {"PIN HIT", "КОНУС СБИТ"},
    {"SEC", "С"},
    {"GATE MISSED", "ВОРОТА ПРОПУЩЕНЫ"},
    {"TIME TRIAL", "ГОНКА НА ВРЕМЯ"},
    {"SLALOM", "СЛАЛОМ"},
    {"BRAKE TEST", "ТЕСТ ТОРМОЗОВ"},
    {"STAGE", "ОТРЕЗОК"},
    {"LAP", "КРУГ"},
    {"Tap the screen to start", "Коснитесь экрана, чтобы начать"},
    {"READY", "ВНИМАНИЕ"},
    {"GO!", "МАРШ!"},
    {"FINISH", "ФИНИШ"},
    {"DISQUALIFIED", "ДИСКВАЛИФИКАЦИЯ"},
    {"WRONG WAY", "НЕ ТУДА"},
    {"NEW RECORD", "НОВЫЙ РЕКОРД"},
    {"GHOST", "ПРИЗРАК"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "Пройдите трассу как можно быстрее. Круг делится на три отрезка; побейте своё лучшее время, чтобы установить "
     "новый рекорд. Рулите наклоном устройства (клавиши-стрелки влево и вправо) или стрелками на экране; "
     "тормозите педалью внизу экрана, стрелкой вниз или пробелом."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "Здесь передачи переключаете вы: проведите вверх или нажмите A, чтобы повысить передачу, проведите вниз или "
     "нажмите Z, чтобы понизить. Повышайте передачу, как только шкала оборотов заполнится. Щиты у трассы "
     "показывают скорость: тормозите у первого щита, скорость которого ваша машина уже набрала, и остановите её в "
     "отмеченной зоне педалью внизу экрана, стрелкой вниз или пробелом. Чем короче тормозной путь, тем лучше "
     "результат."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "Объезжайте конусы поочерёдно слева и справа, через ворота рядом с каждым. Каждый сбитый конус добавляет три "
     "секунды, каждые пропущенные ворота — десять секунд. Рулите наклоном устройства (клавиши-стрелки влево и "
     "вправо) или стрелками на экране."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "Проведите вверх или нажмите A, чтобы включить передачу, и снова, когда шкала оборотов заполнится. "
     "Тормозите у первого щита с набранной скоростью: педаль внизу экрана, стрелка вниз или пробел."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "Продолжайте тормозить педалью внизу экрана, стрелкой вниз или пробелом, пока машина не остановится в зоне."},
    // Menus
    {"BACK", "НАЗАД"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "Выберите машину в салоне, её цвет и диски, затем запустите один из трёх режимов гонки:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "Управляйте наклоном устройства (на клавиатуре — стрелками влево и вправо) или стрелками на экране. Педали "
     "находятся внизу экрана: тормозите там или стрелкой вниз или пробелом; без автогаза газ дают правая педаль "
     "или стрелка вверх. С ручной коробкой проводите вверх или вниз или нажимайте A или Z. Esc ставит гонку на "
     "паузу. Управление меняется в настройках."},
    {"CARS", "МАШИНЫ"},
    {"SCORES", "РЕКОРДЫ"},
    {"OPTIONS", "НАСТРОЙКИ"},
    {"EXTRAS", "БОНУСЫ"},
    {"CONTROLS", "УПРАВЛЕНИЕ"},
    {"SOUND", "ЗВУК"},
    {"GUIDE", "СПРАВКА"},
    {"ABOUT", "ОБ ИГРЕ"},
    {"CHOOSE YOUR CAR", "ВЫБЕРИТЕ МАШИНУ"},
    {"RACE", "ГОНКА"},
    {"COLOURS", "ЦВЕТА"},
    {"RIMS", "ДИСКИ"},
    {"DATA", "ДАННЫЕ"},
    {"MORE", "ЕЩЁ"},
    {"WEB SITE", "САЙТ"},
    {"DEALERS", "ДИЛЕРЫ"},
    {"CONTACT", "КОНТАКТ"},
    {"Contact saved", "Контакт сохранён"},
    {"Contact not saved", "Контакт не сохранён"},
    {"MAP", "КАРТА"},
    {"CALL", "ПОЗВОНИТЬ"},
    {"E-MAIL", "ПОЧТА"},
    {"Your enquiry", "Ваш запрос"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "Здравствуйте!\n\nЯ хотел бы узнать больше об этой машине. Пожалуйста, свяжитесь со мной.\n\nС уважением"},
    {"SEARCH", "ПОИСК"},
    {"YES", "ДА"},
    {"NO", "НЕТ"},
    {"OK", "ОК"},
    {"No dealer could be found near your position. Please try again later.",
     "Рядом с вами не найдено ни одного дилера. Попробуйте позже."},
    {"The photo could not be saved.", "Не удалось сохранить фото."},
    {"The photo was saved to your photo album.", "Фото сохранено в вашем фотоальбоме."},
    {"RACE MODE", "РЕЖИМ ГОНКИ"},
    {"Searching for dealers...", "Поиск дилеров..."},
    {"LOADING", "ЗАГРУЗКА"},
    {"RESUME", "ПРОДОЛЖИТЬ"},
    {"RESTART", "ЗАНОВО"},
    {"QUIT", "ВЫЙТИ"},
    {"Do you really want to restart the race?", "Вы действительно хотите начать гонку заново?"},
    {"Do you really want to quit the race?", "Вы действительно хотите выйти из гонки?"},
    {"HOW TO RACE", "КАК ИГРАТЬ"},
    {"PAUSE", "ПАУЗА"},
    {"RACE AGAIN", "ЕЩЁ РАЗ"},
    {"SHOWROOM", "САЛОН"},
    {"RESULTS", "РЕЗУЛЬТАТЫ"},
    {"YOUR RESULT", "ВАШ РЕЗУЛЬТАТ"},
    {"TIME", "ВРЕМЯ"},
    {"RECORD", "РЕКОРД"},
    {"GAME MUSIC", "МУЗЫКА ИГРЫ"},
    {"MY MUSIC", "МОЯ МУЗЫКА"},
    {"MUSIC VOLUME", "ГРОМКОСТЬ МУЗЫКИ"},
    {"EFFECTS VOLUME", "ГРОМКОСТЬ ЭФФЕКТОВ"},
    {"TILT ← →", "НАКЛОН ← →"},
    {"TOUCH", "КАСАНИЕ"},
    {"SENSITIVITY", "ЧУВСТВИТЕЛЬНОСТЬ"},
    {"MANUAL GEARS", "РУЧНАЯ КОРОБКА"},
    {"AUTO GAS", "АВТОГАЗ"},
    // Technical data
    {"Engine", "Двигатель"},
    {"Displacement", "Рабочий объём"},
    {"Power", "Мощность"},
    {"Torque", "Крутящий момент"},
    {"Top speed", "Макс. скорость"},
    {"Weight", "Масса"},
    {"Drive", "Привод"},
    {"All-wheel drive", "Полный привод"},
    {"Rear-wheel drive", "Задний привод"},
    {"hp", "л.с."},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?",
     "Я только что проехал на <CAR> за <TIME>. Сможешь быстрее?"},
    {"Look at my <CAR> in the showroom!", "Посмотри на мой <CAR> в салоне!"},
    {"VELMIRA SHOWROOM", "САЛОН VELMIRA"},
    {"Version", "Версия"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "Машины, названия и данные в этом примере вымышлены. Сделано на нашем собственном движке."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "Ручная коробка: проведите вверх или нажмите A, чтобы повысить передачу, вниз или Z — чтобы понизить."},
    {"Automatic gears: the car shifts for you.", "Автоматическая коробка: машина переключает передачи сама."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "Газ: правая педаль или стрелка вверх. Тормоз: левая педаль, стрелка вниз или пробел. Педали находятся внизу "
     "экрана."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "Автогаз: машина разгоняется сама. Тормозите педалью внизу экрана, стрелкой вниз или пробелом."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "Наклоняйте устройство или удерживайте стрелки влево и вправо, чтобы рулить."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "Касайтесь стрелок слева и справа на экране, чтобы рулить. Клавиши-стрелки рулят в режиме наклона."},
    {"NO TIME", "НЕТ ВРЕМЕНИ"},
    // Paints
    {"Racing Red", "Гоночный красный"},
    {"Glacier White", "Ледниковый белый"},
    {"Midnight Black", "Полночный чёрный"},
    {"Lime Green", "Лаймовый зелёный"},
    {"Solar Yellow", "Солнечный жёлтый"},
    {"Ice Silver", "Ледяное серебро"},
    {"Ocean Blue", "Океанский синий"},
    {"Phantom Black", "Фантомный чёрный"},
    {"Pearl White", "Жемчужный белый"},
    {"Sprint Red", "Спринтерский красный"},
    {"Royal Blue", "Королевский синий"},
    {"Champagne", "Шампань"},
    {"British Green", "Британский зелёный"},
    {"Rosso Red", "Красный россо"},
    {"Bianco White", "Белый бьянко"},
    {"Nero Black", "Чёрный неро"},
    {"Blu Notte", "Ночной синий"},
    {"Grigio Silver", "Серебристый гриджо"},
    {"Corsa Orange", "Оранжевый корса"},
    {"Titan Grey", "Титановый серый"},
    {"Argento Silver", "Серебристый ардженто"},
    {"Verde Green", "Зелёный верде"},
    {"Giallo Yellow", "Жёлтый джалло"},
    {"Verde Lime", "Лаймовый верде"},
    {"Arancio Orange", "Оранжевый аранчо"},
    // Rims
    {"Forged 10-Spoke", "Кованые, 10 спиц"},
    {"Turbine 7-Spoke", "Турбина, 7 спиц"},
    {"Classic 5-Spoke", "Классика, 5 спиц"},
    {"Star 5-Spoke", "Звезда, 5 спиц"},
    {"Twin 6-Spoke", "Двойные, 6 спиц"},
    {"Mesh 8-Spoke", "Сетка, 8 спиц"},
    {"Sport 10-Spoke", "Спорт, 10 спиц"},
    {"Split 5-Spoke", "Раздвоенные, 5 спиц"},
    {"Y 6-Spoke", "Y, 6 спиц"},
    {"Blade 7-Spoke", "Лезвие, 7 спиц"},
    {"Cross 8-Spoke", "Крест, 8 спиц"},
    {"Racing 10-Spoke", "Гоночные, 10 спиц"},
    {"Apex 5-Spoke", "Апекс, 5 спиц"},
    {"Delta 6-Spoke", "Дельта, 6 спиц"},
    {"Fan 7-Spoke", "Веер, 7 спиц"},
    {"Wing 8-Spoke", "Крыло, 8 спиц"},
    {"Race 10-Spoke", "Гонка, 10 спиц"},
};

}  // namespace

// Every call yields a reference to the same static object, whose table pointer and count never
// change after the first call.
LanguageWording const& RussianWording() {
    // Built once on the first call; C++11 guarantees this initialization runs once even if threads
    // call at the same time. The nullptr first value means no other wording is linked behind the
    // Russian table, in contrast to the Portuguese wording of Portugal, which passes the Brazilian
    // one there. The count is the array length: the byte size of the whole array over the byte
    // size of one Wording, so a table of 3 entries gives 3 * s / s = 3, then cast from size_t to
    // int. This works only on the array itself; on a pointer it would divide the pointer's size
    // instead.
    static LanguageWording const wording{nullptr, kRussian, int(sizeof(kRussian) / sizeof(kRussian[0]))};
    // No copy is made; all callers share the one object and see the same count.
    return wording;
}

}  // namespace tools
