#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/utf8.h"

namespace pomvee::sim {
namespace {

TEST(Utf8Validation, NamedCases) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases{
        {"empty", "", true},
        {"ascii", "{\"a\":1}", true},
        {"nul", std::string("a\0b", 3), true},
        {"byte-order mark", "\xEF\xBB\xBF{}", true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x90\xA3", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"first after surrogates", "\xEE\x80\x80", true},
        {"U+FFFF", "\xEF\xBF\xBF", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"overlong NUL", "\xC0\x80", false},
        {"overlong two bytes", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xBF\xBF", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lead FF", "\xFF", false},
        {"lone continuation", "a\x80", false},
        {"truncated at the end", "ok\xE2\x82", false},
        {"truncated before ascii", "\xF0\x9F\x90x", false},
        {"bad second byte", "\xC3\x28", false},
        {"bad last byte", "\xE2\x82\x28", false},
        {"invalid after a long valid run", std::string(5000, 'a') + "\xC3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.what;
    }
}

// An independent decoder: take the length from the lead byte's bit pattern,
// decode, then apply the rules on the value.
bool referenceValid(const std::vector<unsigned char>& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned lead = bytes[i];
        int length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > bytes.size()) return false;
        for (int k = 1; k < length; ++k) {
            if ((bytes[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) return false;
            value = (value << 6) | (bytes[i + static_cast<std::size_t>(k)] & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length]) return false;
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string asString(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(Utf8Validation, AgreesWithAReferenceDecoderOnShortSequences) {
    // Every one- and two-byte sequence, and every lead/second-byte pair of the
    // longer forms followed by a spread of further bytes.
    const std::vector<unsigned char> tails{0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    int mismatches = 0;
    auto check = [&](const std::vector<unsigned char>& bytes) {
        if (isValidUtf8(asString(bytes)) != referenceValid(bytes) && ++mismatches <= 10) {
            ADD_FAILURE() << "disagreement on " << ::testing::PrintToString(bytes);
        }
    };
    for (unsigned first = 0; first < 256; ++first) {
        check({static_cast<unsigned char>(first)});
        for (unsigned second = 0; second < 256; ++second) {
            const auto a = static_cast<unsigned char>(first);
            const auto b = static_cast<unsigned char>(second);
            check({a, b});
            if (first < 0xE0) continue;
            for (unsigned char c : tails) {
                check({a, b, c});
                for (unsigned char d : tails) check({a, b, c, d});
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace pomvee::sim
