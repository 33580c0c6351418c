#pragma once
// Included ahead of every C++ file of the WebAssembly build (-include, from
// wasm.cmake): the C++ library that emscripten 3.1.6 ships has <bit> but no
// std::bit_cast. Clang's builtin does the same, constexpr included.

#include <bit>
#include <type_traits>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
