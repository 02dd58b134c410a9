#include "GameText.h"

short GameText::currentLang = -1;

int GameText::getLanguage() {
    return currentLang;
}
