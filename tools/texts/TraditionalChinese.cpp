/*
 * Supplies the Traditional Chinese wording as a single LanguageWording. A file-local table pairs
 * each English text with its Chinese form, grouped as race HUD, menus, technical data, sharing and
 * control hints, paints and rims. TraditionalChineseWording wraps that table with no base
 * language. Because the table sits in an unnamed namespace, other files reach it only through that
 * accessor and Translate. Translate walks the entries in order and compares keys with strcmp, so
 * each English key must match the caller's text byte for byte. That includes case, punctuation,
 * the newlines in the enquiry text and the arrows in the tilt label. Where a key appears twice,
 * the earlier entry wins.
 */
#include "Wording.h"

namespace tools {

namespace {

// Traditional Chinese with the words used in Taiwan.
Wording const kTraditional[] = {
    // Race HUD
    {"PERFECT", "完美"},
    {"PIN HIT", "撞到樁"},
    {"SEC", "秒"},
    {"GATE MISSED", "漏過賽門"},
    {"TIME TRIAL", "計時賽"},
    {"SLALOM", "繞樁"},
    {"BRAKE TEST", "煞車測試"},
    {"STAGE", "賽段"},
    {"LAP", "圈"},
    {"Tap the screen to start", "點擊螢幕開始"},
    {"READY", "準備"},
    {"GO!", "出發！"},
    {"FINISH", "終點"},
    {"DISQUALIFIED", "取消資格"},
    {"WRONG WAY", "方向錯誤"},
    {"NEW RECORD", "新紀錄"},
    {"GHOST", "幽靈車"},
    {"Drive the track as fast as you can. Three stages split your lap; beat your best time to set a new record. "
     "Steer by tilting (Left and Right arrow keys) or with the arrows on the screen; brake with the pedal at the "
     "bottom of the screen, the Down key or Space.",
     "以最快的速度跑完賽道。一圈分為三個賽段；打破你的最佳成績即可創造新紀錄。傾斜裝置（或按鍵盤上的左、右方向鍵）或點擊螢幕上的箭頭來轉向；用螢幕底部的踏板、下方向鍵或空白鍵煞車。"},
    {"Here you change gear by hand: swipe up or press A to shift up, swipe down or press Z to shift down. Shift "
     "up whenever the rev gauge is full. The boards beside the strip show speeds: brake at the first board "
     "showing a speed your car has reached, and stop inside the marked zone with the pedal at the bottom of the "
     "screen, the Down key or Space. The shorter your braking distance, the better your result.",
     "這裡需要手動換檔：向上滑動或按 A 鍵升檔，向下滑動或按 Z 鍵降檔。轉速表滿格時就升檔。賽道旁的標牌標有速度：在第一塊所標速度不高於你目前車速的標牌處煞車，並用螢幕底部的踏板、下方向鍵或空白鍵把車停在標記區域內。煞車距離越短，成績越好。"},
    {"Pass the cones alternately on the left and on the right, through the gate beside each one. Every cone you "
     "hit adds three seconds, every gate you miss adds ten seconds. Steer by tilting (Left and Right arrow keys) "
     "or with the arrows on the screen.",
     "交替從左側和右側繞過每根樁，穿過樁旁的賽門。每撞到一根樁加三秒，每漏過一個賽門加十秒。傾斜裝置（或按鍵盤上的左、右方向鍵）或點擊螢幕上的箭頭來轉向。"},
    {"Swipe up or press A to shift into gear, and again whenever the rev gauge is full. Brake at the first board "
     "showing a speed you have reached: hold the pedal at the bottom of the screen, the Down key or Space.",
     "向上滑動或按 A 鍵打入一檔，之後每當轉速表滿格就再升一檔。在第一塊所標速度不高於你目前車速的標牌處煞車：按住螢幕底部的踏板、下方向鍵或空白鍵。"},
    {"Keep braking with the pedal at the bottom of the screen, the Down key or Space until the car stands still "
     "inside the zone.",
     "繼續用螢幕底部的踏板、下方向鍵或空白鍵煞車，直到汽車在區域內停穩。"},
    // Menus
    {"BACK", "返回"},
    {"Choose a car in the showroom, pick its colour and rims, then start one of three race modes:",
     "在展示廳中選擇一輛汽車，挑選顏色和輪圈，然後開始三種比賽模式之一："},
    {"Steer by tilting the device (with a keyboard: the Left and Right arrow keys) or with the arrows on the "
     "screen. The pedals lie along the bottom of the screen: brake there or with the Down key or Space; without "
     "auto gas, the right pedal or the Up key gives gas. With manual gears, swipe up or down or press A or Z. Esc "
     "pauses the race. Change the controls in the options.",
     "傾斜裝置（使用鍵盤時按左、右方向鍵）或點擊螢幕上的箭頭來轉向。踏板位於螢幕底部：在那裡煞車，或按下方向鍵或空白鍵；關閉自動油門時，用右側踏板或上方向鍵加油。手動換檔時，向上或向下滑動，或按 A 鍵或 Z 鍵。按 "
     "Esc 鍵暫停比賽。可以在選項中更改操控方式。"},
    {"CARS", "汽車"},
    {"SCORES", "排行榜"},
    {"OPTIONS", "選項"},
    {"EXTRAS", "附加"},
    {"CONTROLS", "操控"},
    {"SOUND", "聲音"},
    {"GUIDE", "指南"},
    {"ABOUT", "關於"},
    {"CHOOSE YOUR CAR", "選擇你的汽車"},
    {"RACE", "比賽"},
    {"COLOURS", "顏色"},
    {"RIMS", "輪圈"},
    {"DATA", "數據"},
    {"MORE", "更多"},
    {"WEB SITE", "網站"},
    {"DEALERS", "經銷商"},
    {"CONTACT", "聯絡人"},
    {"Contact saved", "聯絡人已儲存"},
    {"Contact not saved", "聯絡人未儲存"},
    {"MAP", "地圖"},
    {"CALL", "撥打電話"},
    {"E-MAIL", "電子郵件"},
    {"Your enquiry", "您的諮詢"},
    {"Hello,\n\nI would like to know more about this car. Please contact me.\n\nKind regards",
     "您好：\n\n我想進一步了解這款汽車，請與我聯絡。\n\n敬祝 安好"},
    {"SEARCH", "搜尋"},
    {"YES", "是"},
    {"NO", "否"},
    {"OK", "確定"},
    {"No dealer could be found near your position. Please try again later.", "在您的位置附近沒有找到經銷商。請稍後再試。"},
    {"The photo could not be saved.", "無法儲存照片。"},
    {"The photo was saved to your photo album.", "照片已儲存到您的相簿。"},
    {"RACE MODE", "比賽模式"},
    {"Searching for dealers...", "正在搜尋經銷商..."},
    {"LOADING", "載入中"},
    {"RESUME", "繼續"},
    {"RESTART", "重新開始"},
    {"QUIT", "退出"},
    {"Do you really want to restart the race?", "確定要重新開始比賽嗎？"},
    {"Do you really want to quit the race?", "確定要退出比賽嗎？"},
    {"HOW TO RACE", "比賽說明"},
    {"PAUSE", "暫停"},
    {"RACE AGAIN", "再賽一次"},
    {"SHOWROOM", "展示廳"},
    {"RESULTS", "結果"},
    {"YOUR RESULT", "你的成績"},
    {"TIME", "時間"},
    {"RECORD", "紀錄"},
    {"GAME MUSIC", "遊戲音樂"},
    {"MY MUSIC", "我的音樂"},
    {"MUSIC VOLUME", "音樂音量"},
    {"EFFECTS VOLUME", "音效音量"},
    {"TILT ← →", "傾斜 ← →"},
    {"TOUCH", "觸控"},
    {"SENSITIVITY", "靈敏度"},
    {"MANUAL GEARS", "手動換檔"},
    {"AUTO GAS", "自動油門"},
    // Technical data
    {"Engine", "引擎"},
    {"Displacement", "排氣量"},
    {"Power", "功率"},
    {"Torque", "扭力"},
    {"Top speed", "最高時速"},
    {"Weight", "重量"},
    {"Drive", "驅動方式"},
    {"All-wheel drive", "四輪驅動"},
    {"Rear-wheel drive", "後輪驅動"},
    {"hp", "匹馬力"},
    // Sharing, about and the control hints
    {"I just drove the <CAR> in <TIME>. Can you beat my time?", "我剛剛駕駛<CAR>跑出了<TIME>。你能打破我的成績嗎？"},
    {"Look at my <CAR> in the showroom!", "來看看展示廳裡我的<CAR>！"},
    {"VELMIRA SHOWROOM", "VELMIRA 展示廳"},
    {"Version", "版本"},
    {"Cars, names and data in this sample set are invented. Made with our own engine.",
     "本範例中的汽車、名稱和數據均為虛構。使用我們自己的引擎製作。"},
    {"Manual gears: swipe up or press A to shift up, swipe down or press Z to shift down.",
     "手動換檔：向上滑動或按 A 鍵升檔，向下滑動或按 Z 鍵降檔。"},
    {"Automatic gears: the car shifts for you.", "自動換檔：汽車會為你自動換檔。"},
    {"Gas: the right pedal or the Up key. Brake: the left pedal, the Down key or Space. The pedals lie along the "
     "bottom of the screen.",
     "加速：右側踏板或上方向鍵。煞車：左側踏板、下方向鍵或空白鍵。踏板位於螢幕底部。"},
    {"Auto gas: the car accelerates by itself. Brake with the pedal at the bottom of the screen, the Down key or "
     "Space.",
     "自動油門：汽車自動加速。用螢幕底部的踏板、下方向鍵或空白鍵煞車。"},
    {"Tilt the device or hold the Left and Right arrow keys to steer.", "傾斜裝置，或按住左、右方向鍵來轉向。"},
    {"Touch the arrows on the left and right of the screen to steer. The arrow keys steer in tilt mode.",
     "點擊螢幕左右兩側的箭頭來轉向。方向鍵在傾斜模式下可用於轉向。"},
    {"NO TIME", "無成績"},
    // Paints
    {"Racing Red", "賽車紅"},
    {"Glacier White", "冰河白"},
    {"Midnight Black", "午夜黑"},
    {"Lime Green", "萊姆綠"},
    {"Solar Yellow", "太陽黃"},
    {"Ice Silver", "冰晶銀"},
    {"Ocean Blue", "海洋藍"},
    {"Phantom Black", "幻影黑"},
    {"Pearl White", "珍珠白"},
    {"Sprint Red", "衝刺紅"},
    {"Royal Blue", "皇家藍"},
    {"Champagne", "香檳色"},
    {"British Green", "英國綠"},
    {"Rosso Red", "羅索紅"},
    {"Bianco White", "比安科白"},
    {"Nero Black", "內羅黑"},
    {"Blu Notte", "夜空藍"},
    {"Grigio Silver", "格里喬銀"},
    {"Corsa Orange", "科薩橙"},
    {"Titan Grey", "鈦灰"},
    {"Argento Silver", "阿讓托銀"},
    {"Verde Green", "維爾德綠"},
    {"Giallo Yellow", "賈洛黃"},
    {"Verde Lime", "維爾德萊姆"},
    {"Arancio Orange", "阿蘭喬橙"},
    // Rims
    {"Forged 10-Spoke", "鍛造十輻"},
    {"Turbine 7-Spoke", "渦輪七輻"},
    {"Classic 5-Spoke", "經典五輻"},
    {"Star 5-Spoke", "星形五輻"},
    {"Twin 6-Spoke", "雙六輻"},
    {"Mesh 8-Spoke", "網狀八輻"},
    {"Sport 10-Spoke", "運動十輻"},
    {"Split 5-Spoke", "分叉五輻"},
    {"Y 6-Spoke", "Y形六輻"},
    {"Blade 7-Spoke", "刀鋒七輻"},
    {"Cross 8-Spoke", "交叉八輻"},
    {"Racing 10-Spoke", "賽道十輻"},
    {"Apex 5-Spoke", "頂點五輻"},
    {"Delta 6-Spoke", "三角六輻"},
    {"Fan 7-Spoke", "扇形七輻"},
    {"Wing 8-Spoke", "翼形八輻"},
    {"Race 10-Spoke", "競賽十輻"},
};

}  // namespace

// Returns the one shared Traditional Chinese wording, built on the first call. Because base is
// null, lookups end after this table. Translate(TraditionalChineseWording(), "LAP") scans to the
// "LAP" entry and yields "圈". "Lap", or any text the table lacks, yields null, since strcmp is
// case sensitive and no fallback table exists. The local texts of the sharing entries carry the
// same <CAR> and <TIME> markers as their English keys. Every string is a literal with static
// storage, so the pointers Translate returns stay valid for the life of the program.
LanguageWording const& TraditionalChineseWording() {
    // A function-local static is initialised once, on the first call, and C++11 guarantees that
    // this happens only once even when first calls run concurrently; every later call returns a
    // reference to the same object. The count is the array's byte size divided by one entry's
    // size, so entries added to or removed from kTraditional are counted without further edits.
    // This works only because kTraditional is an array in this scope, not a pointer. For example,
    // 150 entries of 16 bytes each give sizeof 2400, and 2400 / 16 is 150.
    static LanguageWording const wording{nullptr, kTraditional, int(sizeof(kTraditional) / sizeof(kTraditional[0]))};
    return wording;
}

}  // namespace tools
