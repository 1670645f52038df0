#pragma once

// Whether this build runs under AddressSanitizer, whose shadow memory and quarantine count in a
// process's data and resident set: memory limits and budgets mean nothing there. g++ says so
// with a macro, clang with a feature test.
namespace relief {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace relief
