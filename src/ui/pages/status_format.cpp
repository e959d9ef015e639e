/*
 * Turns raw pet numbers into short texts and into counts of filled boxes. The functions hold no
 * state and do not depend on call order. Those that limit their input do so before converting to
 * int, while the plain text formats print out-of-range values as they are.
 */
#include "ui/pages/status_format.h"

#include <algorithm>
#include <cmath>

#include "sim/rounding.h"

namespace pomvee::ui {

namespace {

double clampPercent(double value) {
    // std::clamp would pass NaN through, and converting that to int is undefined. NaN and minus
    // infinity become 0, plus infinity 100.
    if (!std::isfinite(value)) return value > 0 ? 100 : 0;
    return std::clamp(value, 0.0, 100.0);
}

}  // namespace

std::string countText(int count) {
    return std::to_string(count);
}

std::string percentText(double value) {
    // Here plus infinity also reads "0%", unlike in clampPercent; finite values are not limited,
    // so 120 gives "120%".
    if (!std::isfinite(value)) value = 0;
    return std::to_string(static_cast<long long>(sim::roundHalfUp(value))) + "%";
}

std::string heartsText(int hearts) {
    return std::to_string(hearts) + "/" + std::to_string(kHeartBoxes);
}

std::string weightText(int weightLb) {
    return std::to_string(weightLb) + " lb";
}

std::string waitText(int minutes) {
    if (minutes < 60) return std::to_string(minutes) + "m";
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    // Hours are not folded into days: the longest waits stay comparable at a glance.
    if (rest == 0) return std::to_string(hours) + "h";
    return std::to_string(hours) + "h " + std::to_string(rest) + "m";
}

std::string ageDaysText(std::int64_t ageMs) {
    const std::int64_t days =
        ageMs >= 0 ? ageMs / sim::kMsPerDay : -((-ageMs + sim::kMsPerDay - 1) / sim::kMsPerDay);
    return std::to_string(days) + "d";
}

std::string blankFirstHyphen(std::string text) {
    if (const auto hyphen = text.find('-'); hyphen != std::string::npos) text[hyphen] = ' ';
    return text;
}

std::string formText(sim::CharacterForm form) {
    return blankFirstHyphen(std::string(sim::toWord(form)));
}

std::string causeText(sim::DeathCause cause) {
    switch (cause) {
        case sim::DeathCause::OldAge:
            return "Old age";
        case sim::DeathCause::Overweight:
            return "Excess weight";
        case sim::DeathCause::Sickness:
            return "Sickness";
        case sim::DeathCause::Neglect:
            return "Neglect";
        case sim::DeathCause::Unknown:
            break;
    }
    return "Unknown";
}

AgeParts splitAge(std::int64_t ageMs) {
    const std::int64_t total = std::max<std::int64_t>(0, ageMs / sim::kMsPerMinute);
    // 1565 minutes split into 1 day, 2 hours and 5 minutes.
    return {total / 1440, static_cast<int>((total % 1440) / 60), static_cast<int>(total % 60)};
}

int filledHeartBoxes(double value) {
    if (std::isnan(value)) return 0;
    // Any started heart counts: 2.1 fills 3 boxes.
    return static_cast<int>(std::clamp(std::ceil(value), 0.0, double(kHeartBoxes)));
}

int disciplineHearts(int disciplineMeter) {
    // Dividing by 25.0 keeps the fraction for rounding: 62 gives 2 hearts, 63 gives 3.
    return static_cast<int>(sim::roundHalfUp(disciplineMeter / 25.0));
}

int filledMeterSegments(double value) {
    // A value of 1 already fills a segment; 80 fills 4 and 81 fills 5.
    return static_cast<int>(std::ceil(clampPercent(value) / 20.0));
}

int meterPercent(double value) {
    return static_cast<int>(sim::roundHalfUp(clampPercent(value)));
}

}  // namespace pomvee::ui
