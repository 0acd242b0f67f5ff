#pragma once
// ZOK_ADDRESS_SANITIZER is defined in a build with AddressSanitizer, whichever
// compiler made it: gcc defines __SANITIZE_ADDRESS__, clang answers
// __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define ZOK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOK_ADDRESS_SANITIZER 1
#endif
#endif
