#pragma once

// Whether AddressSanitizer instruments this build: gcc says so with __SANITIZE_ADDRESS__,
// clang only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define TORVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVIK_ADDRESS_SANITIZER 1
#endif
#endif
