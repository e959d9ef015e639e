#pragma once

// The seven status pages that fill the screen while Stats is selected: each a
// column of rows (facts, hearts, meters) read from the current pet.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "sim/pet.h"
#include "ui/pages/status_format.h"

namespace pomvee::ui {

enum class StatusRowKind { Fact, Age, Hearts, Meter };

// One row as drawn: a fact shows `value`; the age row its three badges; a
// hearts row `filled` of 4 boxes; a meter row `filled` of 5 segments.
struct StatusRow {
    StatusRowKind kind = StatusRowKind::Fact;
    std::string label;
    std::string value;
    AgeParts age;
    int filled = 0;
    std::string accessibleName;
    bool operator==(const StatusRow&) const = default;
};

struct StatusPage {
    std::string title;  // the readout title
    std::string accessibleName;
    std::vector<StatusRow> rows;
};

// Page `pageIndex` mod 7 of the pet.
StatusPage statusPage(const sim::Pet& pet, int pageIndex);

// Covers the screen interior; its rows lie in the status area.
class StatusPages : public QWidget {
    Q_OBJECT

  public:
    explicit StatusPages(QWidget* parent = nullptr);

    // Rebuilds the rows when the pet or the page differs from what is shown.
    void setContent(const std::optional<sim::Pet>& pet, int pageIndex);
    int page() const { return page_; }

  private:
    std::optional<sim::Pet> pet_;
    int page_ = -1;
    QWidget* column_ = nullptr;
};

}  // namespace pomvee::ui
