/*
 * Answers with GameData's tablet flag as it stands at each call.
 */
#include "IsIPad.h"

#include "GameData.h"

bool isIPad() { return GameData::isIPAD; }
