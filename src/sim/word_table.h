#pragma once

// Enumerations and their stored or shown words, one table per enumeration,
// read in both directions.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace pomvee::sim {

template <typename Enum, std::size_t N>
using WordTable = std::array<std::pair<Enum, std::string_view>, N>;

template <typename Enum, std::size_t N>
constexpr std::string_view wordOf(const WordTable<Enum, N>& table, Enum value) {
    for (const auto& [each, word] : table) {
        if (each == value) return word;
    }
    return {};
}

template <typename Enum, std::size_t N>
constexpr std::optional<Enum> valueOf(const WordTable<Enum, N>& table, std::string_view word) {
    for (const auto& [each, candidate] : table) {
        if (candidate == word) return each;
    }
    return std::nullopt;
}

}  // namespace pomvee::sim
