/*
 * Supplies the game's Arabic wording as a table pairing each English source text with its Arabic
 * translation. The table is grouped into race HUD texts, menus, technical data, sharing and
 * control hints, paint names and rim names. The placeholders <CAR> and <TIME> are carried over
 * unchanged into the translations. The key letters ش and ئ appear where the English names A and Z.
 * In "TILT ← →" the arrows are written in reverse order, so the right-to-left drawing described
 * below shows them in the English order. ArabicWording exposes the table with its entry count as a
 * LanguageWording.
 */
#include "Wording.h"

namespace tools {

namespace {

// Arabic texts hold no figures and no Latin words: the font drawer shows a text with
// Arabic letters last unit first, which would turn a number or a Latin word around.
// The power figures keep "hp" for that reason.
Wording const kArabic[] = {
    // Race HUD
    {"PERFECT", "ممتاز"},
    {"PIN HIT", "إصابة قمع"},
    {"SEC", "ث"},
    {"GATE MISSED", "بوابة فائتة"},
    {"TIME TRIAL", "سباق الوقت"},
    {"SLALOM", "متعرج"},
    {"BRAKE TEST", "اختبار الفرامل"},
    {"STAGE", "مرحلة"},
    {"LAP", "لفة"},
    {"Tap the screen to start", "المس الشاشة للبدء"},
    {"READY", "استعد"},
    {"GO!", "انطلق!"},
    {"FINISH", "النهاية"},
    {"DISQUALIFIED", "إقصاء"},
    {"WRONG WAY", "اتجاه خاطئ"},
    {"NEW RECORD", "رقم قياسي جديد"},
    {"GHOST", "الشبح"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "قد على الحلبة بأسرع ما يمكنك. ثلاث مراحل تقسم لفتك، تغلب على أفضل وقت لك لتسجل رقما قياسيا جديدا. وجه "
     "السيارة بإمالة الجهاز (مفتاحا السهمين الأيسر والأيمن) أو بالأسهم على الشاشة، واكبح بالدواسة أسفل الشاشة أو "
     "بمفتاح السهم لأسفل أو مفتاح المسافة."},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "هنا تغير السرعات بنفسك: اسحب للأعلى أو اضغط المفتاح ش لرفع السرعة، واسحب للأسفل أو اضغط المفتاح ئ لخفضها. "
     "ارفع السرعة كلما امتلأ مؤشر الدوران. تعرض اللوحات بجانب المضمار سرعات: اكبح عند أول لوحة بلغت سيارتك السرعة "
     "المكتوبة عليها، ثم أوقف السيارة داخل المنطقة المحددة بالدواسة أسفل الشاشة أو بمفتاح السهم لأسفل أو مفتاح "
     "المسافة. كلما قصرت مسافة الكبح كانت نتيجتك أفضل."},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "مر بالأقماع بالتناوب من اليسار ومن اليمين، عبر البوابة المجاورة لكل قمع. كل قمع تصيبه يضيف ثلاث ثوان، وكل "
     "بوابة تفوتك تضيف عشر ثوان. وجه السيارة بإمالة الجهاز (مفتاحا السهمين الأيسر والأيمن) أو بالأسهم على الشاشة."},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "اسحب للأعلى أو اضغط المفتاح ش لتعشيق السرعة الأولى، وكرر ذلك كلما امتلأ مؤشر الدوران. اكبح عند أول لوحة "
     "بلغت السرعة المكتوبة عليها: أبق الدواسة أسفل الشاشة أو مفتاح السهم لأسفل أو مفتاح المسافة مضغوطا."},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "واصل الكبح بالدواسة أسفل الشاشة أو بمفتاح السهم لأسفل أو مفتاح المسافة حتى تتوقف السيارة داخل المنطقة."},
    // Menus
    {"BACK", "رجوع"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "اختر سيارة في المعرض، ثم لونها وعجلاتها، وابدأ أحد أنواع السباق الثلاثة:"},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "وجه السيارة بإمالة الجهاز (بلوحة المفاتيح: مفتاحا السهمين الأيسر والأيمن) أو بالأسهم على الشاشة. الدواستان "
     "أسفل الشاشة: اكبح هناك أو بمفتاح السهم لأسفل أو مفتاح المسافة، ومن دون التسارع التلقائي تعطي الدواسة اليمنى "
     "أو مفتاح السهم لأعلى الوقود. مع الناقل اليدوي اسحب للأعلى أو للأسفل أو اضغط المفتاح ش أو ئ. مفتاح الخروج "
     "يوقف السباق مؤقتا. غير طريقة التحكم من الخيارات."},
    {"CARS", "السيارات"},
    {"SCORES", "أفضل الأوقات"},
    {"OPTIONS", "الخيارات"},
    {"EXTRAS", "إضافات"},
    {"CONTROLS", "التحكم"},
    {"SOUND", "الصوت"},
    {"GUIDE", "الدليل"},
    {"ABOUT", "حول"},
    {"CHOOSE YOUR CAR", "اختر سيارتك"},
    {"RACE", "سباق"},
    {"COLOURS", "الألوان"},
    {"RIMS", "العجلات"},
    {"DATA", "البيانات"},
    {"MORE", "المزيد"},
    {"WEB SITE", "الموقع"},
    {"DEALERS", "الوكلاء"},
    {"CONTACT", "جهة اتصال"},
    {"Contact saved", "تم حفظ جهة الاتصال"},
    {"Contact not saved", "لم يتم حفظ جهة الاتصال"},
    {"MAP", "الخريطة"},
    {"CALL", "اتصال"},
    {"E-MAIL", "بريد إلكتروني"},
    {"Your enquiry", "استفسارك"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "مرحبا،\n\nأود معرفة المزيد عن هذه السيارة. يرجى التواصل معي.\n\nمع أطيب التحيات"},
    {"SEARCH", "بحث"},
    {"YES", "نعم"},
    {"NO", "لا"},
    {"OK", "موافق"},
    {"No dealer could be found near your position. Please try again later.",
     "لم يتم العثور على أي وكيل بالقرب من موقعك. يرجى المحاولة لاحقا."},
    {"The photo could not be saved.", "تعذر حفظ الصورة."},
    {"The photo was saved to your photo album.", "تم حفظ الصورة في ألبوم الصور."},
    {"RACE MODE", "نوع السباق"},
    {"Searching for dealers...", "جار البحث عن الوكلاء..."},
    {"LOADING", "جار التحميل"},
    {"RESUME", "متابعة"},
    {"RESTART", "إعادة"},
    {"QUIT", "خروج"},
    {"Do you really want to restart the race?", "هل تريد حقا إعادة السباق؟"},
    {"Do you really want to quit the race?", "هل تريد حقا الخروج من السباق؟"},
    {"HOW TO RACE", "طريقة السباق"},
    {"PAUSE", "إيقاف مؤقت"},
    {"RACE AGAIN", "سباق جديد"},
    {"SHOWROOM", "المعرض"},
    {"RESULTS", "النتائج"},
    {"YOUR RESULT", "نتيجتك"},
    {"TIME", "الوقت"},
    {"RECORD", "الرقم القياسي"},
    {"GAME MUSIC", "موسيقى اللعبة"},
    {"MY MUSIC", "موسيقاي"},
    {"MUSIC VOLUME", "صوت الموسيقى"},
    {"EFFECTS VOLUME", "صوت المؤثرات"},
    {"TILT ← →", "إمالة → ←"},
    {"TOUCH", "لمس"},
    {"SENSITIVITY", "الحساسية"},
    {"MANUAL GEARS", "ناقل يدوي"},
    {"AUTO GAS", "تسارع تلقائي"},
    // Technical data
    {"Engine", "المحرك"},
    {"Displacement", "سعة المحرك"},
    {"Power", "القوة"},
    {"0-100 km/h", "التسارع"},
    {"Torque", "عزم الدوران"},
    {"Top speed", "السرعة القصوى"},
    {"Weight", "الوزن"},
    {"Drive", "الدفع"},
    {"All-wheel drive", "دفع رباعي"},
    {"Rear-wheel drive", "دفع خلفي"},
    {"hp", "hp"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?", "لقد قدت <CAR> في <TIME>. هل يمكنك التغلب على وقتي؟"},
    {"Look at my <CAR> in the showroom!", "شاهد سيارتي <CAR> في المعرض!"},
    {"VELMIRA SHOWROOM", "معرض فيلميرا"},
    {"Version", "الإصدار"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "السيارات والأسماء والبيانات في هذه المجموعة من تأليفنا. صنعت بمحركنا الخاص."},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "ناقل يدوي: اسحب للأعلى أو اضغط المفتاح ش لرفع السرعة، وللأسفل أو المفتاح ئ لخفضها."},
    {"Automatic gears: the car shifts for you.", "ناقل آلي: السيارة تغير السرعات بنفسها."},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "التسارع: الدواسة اليمنى أو مفتاح السهم لأعلى. الكبح: الدواسة اليسرى أو مفتاح السهم لأسفل أو مفتاح المسافة. "
     "الدواستان أسفل الشاشة."},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "تسارع تلقائي: السيارة تتسارع وحدها. اكبح بالدواسة أسفل الشاشة أو بمفتاح السهم لأسفل أو مفتاح المسافة."},
    {"Tilt the device or hold the Left and Right arrow keys to steer.",
     "أمل الجهاز أو اضغط مفتاحي السهمين الأيسر والأيمن للتوجيه."},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "المس الأسهم على يسار الشاشة ويمينها للتوجيه. مفاتيح الأسهم توجه في وضع الإمالة."},
    {"NO TIME", "لا وقت"},
    // Paints
    {"Racing Red", "أحمر السباق"},
    {"Glacier White", "أبيض جليدي"},
    {"Midnight Black", "أسود منتصف الليل"},
    {"Lime Green", "أخضر ليموني"},
    {"Solar Yellow", "أصفر شمسي"},
    {"Ice Silver", "فضي ثلجي"},
    {"Ocean Blue", "أزرق المحيط"},
    {"Phantom Black", "أسود شبحي"},
    {"Pearl White", "أبيض لؤلؤي"},
    {"Sprint Red", "أحمر سبرينت"},
    {"Royal Blue", "أزرق ملكي"},
    {"Champagne", "شامبانيا"},
    {"British Green", "أخضر بريطاني"},
    {"Rosso Red", "أحمر روسو"},
    {"Bianco White", "أبيض بيانكو"},
    {"Nero Black", "أسود نيرو"},
    {"Blu Notte", "أزرق ليلي"},
    {"Grigio Silver", "فضي جريجيو"},
    {"Corsa Orange", "برتقالي كورسا"},
    {"Titan Grey", "رمادي تيتانيوم"},
    {"Argento Silver", "فضي أرجنتو"},
    {"Verde Green", "أخضر فيردي"},
    {"Giallo Yellow", "أصفر جالو"},
    {"Verde Lime", "ليموني فيردي"},
    {"Arancio Orange", "برتقالي أرانشو"},
    // Rims
    {"Forged 10-Spoke", "مطروقة بعشرة أذرع"},
    {"Turbine 7-Spoke", "توربينية بسبعة أذرع"},
    {"Classic 5-Spoke", "كلاسيكية بخمسة أذرع"},
    {"Star 5-Spoke", "نجمية بخمسة أذرع"},
    {"Twin 6-Spoke", "مزدوجة بستة أذرع"},
    {"Mesh 8-Spoke", "شبكية بثمانية أذرع"},
    {"Sport 10-Spoke", "رياضية بعشرة أذرع"},
    {"Split 5-Spoke", "مشقوقة بخمسة أذرع"},
    {"Y 6-Spoke", "متشعبة بستة أذرع"},
    {"Blade 7-Spoke", "نصلية بسبعة أذرع"},
    {"Cross 8-Spoke", "متقاطعة بثمانية أذرع"},
    {"Racing 10-Spoke", "سباقية بعشرة أذرع"},
    {"Apex 5-Spoke", "القمة بخمسة أذرع"},
    {"Delta 6-Spoke", "دلتا بستة أذرع"},
    {"Fan 7-Spoke", "مروحية بسبعة أذرع"},
    {"Wing 8-Spoke", "جناحية بثمانية أذرع"},
    {"Race 10-Spoke", "حلبة بعشرة أذرع"},
};

}  // namespace

// The table has internal linkage, so this function is the only way to reach it from other files.
LanguageWording const& ArabicWording() {
    // The count is computed from the array size, so adding or removing entries needs no other
    // change. The static object is built once, on first call, and C++ guarantees that first
    // initialization happens only once even with concurrent callers.
    static LanguageWording const wording{nullptr, kArabic, int(sizeof(kArabic) / sizeof(kArabic[0]))};
    // The reference stays valid for the rest of the program because the object is static.
    return wording;
}

}  // namespace tools
