/*
 * Turns a pet's record into the label and value strings of its death summary. The cause to show is
 * settled first, because it selects the facts that explain it; the lifetime log and the rating
 * then come from the same record. Facts keep the order written here, and the report lays them out
 * in two columns row by row, so the first two of a list stand side by side.
 */
#include "ui/pages/death_summary.h"

#include "sim/evolution.h"
#include "sim/health.h"
#include "ui/pages/status_format.h"

namespace pomvee::ui {

namespace {

using sim::DeathCause;

// A record without a cause counts as Unknown. The weight check applies to Neglect alone: a sick
// pet that is also too heavy keeps Sickness.
DeathCause causeShown(const sim::Pet& pet) {
    const auto recorded = pet.og.death.cause.value_or(DeathCause::Unknown);
    // Starving a fat pet is still mourned as its weight: that is what the owner can change.
    if (recorded == DeathCause::Neglect && sim::excessWeight(pet.stage, pet.og.weightLb) > 0) {
        return DeathCause::Overweight;
    }
    return recorded;
}

// Takes the cause shown, not the recorded one, so a neglect death shown as Overweight gets the
// weight facts instead of the hunger ones.
std::vector<CareFact> causeFacts(DeathCause cause, const sim::Pet& pet) {
    const sim::OgState& og = pet.og;
    const sim::CareHistory& history = og.careHistory;
    switch (cause) {
        case DeathCause::Overweight: {
            // The target is worked back from the excess: at 30 lb with an excess of 10 the facts
            // read "30 lb", "20 lb" and "+10 lb".
            const int excess = sim::excessWeight(pet.stage, og.weightLb);
            return {{"Final weight", weightText(og.weightLb)},
                    {"Healthy target", weightText(og.weightLb - excess)},
                    {"Over target", "+" + weightText(excess)},
                    {"Meals", countText(history.mealsFed)},
                    {"Candy", countText(history.candiesFed)},
                    {"Games", countText(history.gamesPlayed)}};
        }
        case DeathCause::Sickness:
            return {{"Severity", countText(og.sicknessSeverity) + "/3"},
                    {"Sick events", countText(history.sicknessCount)},
                    {"Poop piles", countText(og.poopCount)},
                    {"Poop wait", waitText(history.poopNeglectMinutes)},
                    {"Final health", percentText(pet.stats.health)},
                    {"Care misses", countText(og.careMistakes)}};
        case DeathCause::OldAge:
            return {{"Age", ageDaysText(og.unpausedAgeMs)},
                    {"Care misses", countText(og.careMistakes)},
                    {"Disc. misses", countText(og.disciplineMisses)},
                    {"Sick events", countText(history.sicknessCount)},
                    {"Poop wait", waitText(history.poopNeglectMinutes)},
                    {"Lights misses", countText(history.lightsMistakes)}};
        // Both leave the switch for the general list of final stats below, as no single kind of
        // fact explains them.
        case DeathCause::Neglect:
        case DeathCause::Unknown:
            break;
    }
    return {{"Hunger", percentText(pet.stats.hunger)},
            {"Clean", percentText(pet.stats.cleanliness)},
            {"Energy", percentText(pet.stats.energy)},
            {"Happy", percentText(pet.stats.happiness)},
            {"Care misses", countText(og.careMistakes)},
            {"Poop wait", waitText(history.poopNeglectMinutes)}};
}

std::vector<CareFact> careFacts(const sim::OgState& og) {
    const sim::CareHistory& history = og.careHistory;
    return {{"Meals", countText(history.mealsFed)},
            {"Candy", countText(history.candiesFed)},
            {"Games", countText(history.gamesPlayed)},
            {"Care misses", countText(og.careMistakes)},
            {"Disc. misses", countText(og.disciplineMisses)},
            {"Sick events", countText(history.sicknessCount)},
            {"Poop wait", waitText(history.poopNeglectMinutes)},
            {"Lights misses", countText(history.lightsMistakes)}};
}

}  // namespace

DeathSummary summarizeDeath(const sim::Pet& pet) {
    DeathSummary summary;
    summary.cause = causeShown(pet);
    // Needs summary.cause to be set already, since it decides which list is built.
    summary.causeFacts = causeFacts(summary.cause, pet);
    summary.careFacts = careFacts(pet.og);
    const sim::CareSummary care = sim::evaluateCare(pet.og);
    summary.careRating =
        std::string(sim::toWord(care.rating)) + " " + countText(care.score) + "/100";
    return summary;
}

}  // namespace pomvee::ui
