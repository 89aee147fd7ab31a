#pragma once

namespace platform::testing {

// How many times a time budget in a test stretches in this build: AddressSanitizer (built
// together with UndefinedBehaviorSanitizer by the sanitize preset) runs the code two to three
// times slower, which is no fault of the code measured.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int budgetScale = 3;
#else
inline constexpr int budgetScale = 1;
#endif

} // namespace platform::testing
