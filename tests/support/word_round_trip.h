#pragma once

// Enumerations stored as words: every value from the first to `last` has a
// word of its own that reads back as that value; a value missing from its
// table would have no word. `toWord` is found beside the enumeration.

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace pomvee::testing {

template <typename Enum, typename FromWord>
void expectEveryValueRoundTrips(Enum last, FromWord fromWord) {
    std::set<std::string_view> words;
    for (int i = 0; i <= static_cast<int>(last); ++i) {
        const auto value = static_cast<Enum>(i);
        const std::string_view word = toWord(value);
        EXPECT_FALSE(word.empty()) << "value " << i << " has no word";
        EXPECT_TRUE(words.insert(word).second) << word << " names two values";
        EXPECT_EQ(fromWord(word), value) << word;
    }
}

}  // namespace pomvee::testing
