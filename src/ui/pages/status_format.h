#pragma once

// The text formats and fill rules of the status and memorial pages, kept free
// of Qt so that every rounding rule can be checked on its own.

#include <cstdint>
#include <string>

#include "sim/pet.h"

namespace pomvee::ui {

inline constexpr int kHeartBoxes = 4;
inline constexpr int kMeterSegments = 5;

std::string countText(int count);               // 7
std::string percentText(double value);          // 63.5 -> "64%"
std::string heartsText(int hearts);             // "3/4"
std::string weightText(int weightLb);           // "12 lb"
std::string waitText(int minutes);              // "45m", "2h", "1h 5m", "25h"
std::string ageDaysText(std::int64_t ageMs);    // "12d"
std::string formText(sim::CharacterForm form);  // first hyphen shown as a blank
std::string blankFirstHyphen(std::string text);
std::string causeText(sim::DeathCause cause);  // "Old age", "Excess weight", ...

// An age split for the three badges of status page 0; never negative.
struct AgeParts {
    std::int64_t days = 0;
    int hours = 0;
    int minutes = 0;
    bool operator==(const AgeParts&) const = default;
};
AgeParts splitAge(std::int64_t ageMs);

// Boxes of a hearts row that are filled: box i when i < value.
int filledHeartBoxes(double value);
// The discipline meter (0..100) as hearts: a quarter of it, rounded.
int disciplineHearts(int disciplineMeter);
// Segments of a meter row: the value clamped to 0..100, over 20, rounded up.
int filledMeterSegments(double value);
// The percentage a meter row announces: clamped, rounded.
int meterPercent(double value);

}  // namespace pomvee::ui
