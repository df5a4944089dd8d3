#pragma once

// Whether this program runs under AddressSanitizer, whose checks make the
// same work about five times slower (more on a loaded machine): timed
// cases scale their budgets by it.

// GCC defines __SANITIZE_ADDRESS__; clang before 16 names it only as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_ASAN 1
#endif
#endif

#if defined(ZQ_ASAN)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
