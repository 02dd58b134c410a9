#pragma once

// The engine's printf-style debug print to standard output. Output is bounded
// to 1024 bytes; returns the number of characters written.
int SVOut(char const* format, ...) __attribute__((format(printf, 1, 2)));

// As SVOut, for lines a frame would repeat: a format that was printed before
// in this run is not printed again (returns 0 then), whatever its arguments.
// The format is kept by address: pass a literal.
int SVOutOnce(char const* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets which formats SVOutOnce printed, so each prints once more (tests).
void SVOutOnceForget();
