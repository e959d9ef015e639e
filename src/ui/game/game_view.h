#pragma once

// What the guessing game shows in the screen's view slot: while a round waits
// for a guess or shows its result, the pet stage in game mode under the score
// box, the two choice boxes and the result line; once the game is complete,
// the summary instead. It covers the whole screen interior, lets the pointer
// through, and shows what the game holds each time refresh() is called.

#include <QWidget>

#include <optional>

#include "sim/pet.h"
#include "ui/game/guess_game.h"
#include "ui/screen/pet_stage.h"

namespace pomvee::ui {

class TextBox;

// Boxes in screen-interior coordinates (the interior is 220 x 176).
namespace game_geometry {
inline constexpr QRect kBoard{8, 31, 204, 113};
inline constexpr QRect kSummary{14, 32, 192, 113};
// Within the board.
inline constexpr int kStageTop = 9;
inline constexpr int kPromptTop = 47;
inline constexpr int kChoiceWidth = 54;
inline constexpr int kChoiceMinHeight = 27;
inline constexpr int kScoreMinWidth = 76;
inline constexpr int kScoreTextGap = 8;
inline constexpr int kResultMinWidth = 94;
inline constexpr int kResultFootGap = 1;
inline constexpr int kSummaryLineGap = 7;
}  // namespace game_geometry

class GameView : public QWidget {
    Q_OBJECT

  public:
    // `game` must outlive the view. The stage's clock is as PetStage takes it.
    explicit GameView(const GuessGame& game, QWidget* parent = nullptr,
                      MonotonicClock stageClock = {});
    ~GameView() override;

    // The pet the stage draws.
    void setPet(std::optional<sim::Pet> pet);
    // Shows the game's current state.
    void refresh();

    PetStage* stage() const { return stage_; }

  private:
    void layoutBoard();

    const GuessGame& game_;
    bool wasOn_ = false;
    QWidget* board_ = nullptr;
    PetStage* stage_ = nullptr;
    QWidget* score_ = nullptr;
    TextBox* scoreCorrect_ = nullptr;
    TextBox* scoreRound_ = nullptr;
    QWidget* prompt_ = nullptr;
    TextBox* leftChoice_ = nullptr;
    TextBox* rightChoice_ = nullptr;
    TextBox* result_ = nullptr;
    QWidget* summary_ = nullptr;
    TextBox* summaryTitle_ = nullptr;
    TextBox* summaryCount_ = nullptr;
};

}  // namespace pomvee::ui
