#pragma once

// The engine's printf-style debug print to standard output. Output is bounded
// to 1024 bytes; returns the number of characters written.
int SVOut(char const* format, ...) __attribute__((format(printf, 1, 2)));
