#pragma once
// Under the sanitizers every allocation and access is checked, several times slower: large
// hostile inputs shrink there by this factor so that the whole suite stays within CI's time.
// The logic under test is the same.

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScaleDown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kScaleDown = 10;
#else
constexpr int kScaleDown = 1;
#endif
#else
constexpr int kScaleDown = 1;
#endif
