#pragma once
// Whether the program runs as on a tablet.
bool isIPad();
