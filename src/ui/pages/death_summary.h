#pragma once

// What the memorial says about a dead pet: the cause it is mourned with, the
// facts behind that cause, its lifetime care log and its care rating.

#include <string>
#include <vector>

#include "sim/pet.h"

namespace pomvee::ui {

struct CareFact {
    std::string label;
    std::string value;
    bool operator==(const CareFact&) const = default;
};

struct DeathSummary {
    sim::DeathCause cause = sim::DeathCause::Unknown;  // the cause shown
    std::vector<CareFact> causeFacts;
    std::vector<CareFact> careFacts;
    std::string careRating;  // "good 72/100"
    bool operator==(const DeathSummary&) const = default;
};

// The summary of a dead pet's record as it stood at death.
DeathSummary summarizeDeath(const sim::Pet& pet);

}  // namespace pomvee::ui
