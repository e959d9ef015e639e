#include "ui/pages/status_format.h"

#include <gtest/gtest.h>

namespace pomvee::ui {
namespace {

// Character forms are shown with their first hyphen as a blank; no form word
// has one today, so the rule is checked on the text itself.
TEST(StatusFormat, OnlyTheFirstHyphenBecomesABlank) {
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"sprout", "sprout"},
        {"star-born", "star born"},
        {"a-b-c", "a b-c"},
        {"-lead", " lead"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(blankFirstHyphen(row.in), row.out) << row.in;
    EXPECT_EQ(formText(sim::CharacterForm::Starborn), "starborn");
}

}  // namespace
}  // namespace pomvee::ui
