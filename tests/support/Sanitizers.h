#pragma once
// VELMIRA_ADDRESS_SANITIZER is defined when AddressSanitizer (and with it the
// leak checker) is built in, by gcc's or clang's way of saying so.
#if defined(__SANITIZE_ADDRESS__)
#define VELMIRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMIRA_ADDRESS_SANITIZER 1
#endif
#endif
