#pragma once

// The three memorial pages shown while the pet is dead: the farewell over the
// dead pet, the report of its cause of death and the log of its lifetime care.

#include <QWidget>

#include <optional>

#include "sim/pet.h"
#include "ui/screen/pet_stage.h"

namespace pomvee::ui {

namespace memorial_parts {
class Farewell;
class Report;
}  // namespace memorial_parts

// Covers the screen interior.
class MemorialPages : public QWidget {
    Q_OBJECT

  public:
    // The clock drives the pet stage of page 0 (tests pass their own).
    explicit MemorialPages(QWidget* parent = nullptr, MonotonicClock stageClock = {});

    // Shows page `pageIndex` mod 3 of the dead pet; rebuilt only on a change.
    void setContent(const std::optional<sim::Pet>& pet, int pageIndex);
    int page() const { return page_; }
    PetStage* stage() const { return stage_; }

  private:
    std::optional<sim::Pet> pet_;
    int page_ = -1;
    QWidget* farewellPage_ = nullptr;
    PetStage* stage_ = nullptr;
    memorial_parts::Farewell* farewell_ = nullptr;
    memorial_parts::Report* report_ = nullptr;
};

}  // namespace pomvee::ui
