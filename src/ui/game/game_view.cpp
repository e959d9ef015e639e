/*
 * Builds the guessing game's widgets once and then only restyles, refills and moves them. The
 * constructor makes the board with its stage, score and result line, the prompt line beside it,
 * and the summary, and leaves them hidden. Each refresh() reads the game's state afresh and
 * chooses between showing nothing, the summary, or the board with its prompt line. In the last
 * case it sets texts and looks first and calls layoutBoard() at the end, because the box sizes are
 * measured from what was just set. The summary is placed in the constructor and is not laid out
 * again.
 */
#include "ui/game/game_view.h"
#include "ui/kit/text_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/kit/device_accessible.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"

namespace pomvee::ui {

namespace gg = game_geometry;

namespace {

constexpr const char* kSummaryName = "guess-game-summary";

const QColor kInk = style::color(style::kInk);

QString directionWord(Direction d) {
    return d == Direction::Left ? QStringLiteral("left") : QStringLiteral("right");
}

// The game's boxes write in its own ink unless they say otherwise.
TextBox::Look inkLook() {
    TextBox::Look look;
    look.color = kInk;
    return look;
}

// The two flags are independent: picked changes only the border, target changes the fill and adds
// the ring. A correct guess therefore shows both on one box, a wrong one splits them between the
// two.
TextBox::Look choiceLook(bool picked, bool target) {
    TextBox::Look look = inkLook();
    look.font = style::font(style::kGameChoice);
    // Comes to 8.8, so heights built from it need rounding up to whole pixels.
    look.lineHeight = 8 * 1.1;
    look.background =
        target ? style::color(style::kHighlight, 0xb8) : style::color(style::kGlass, 0xc7);
    look.border = picked ? style::color(style::kInk, 0xf2) : style::color(style::kInk, 0x94);
    look.borderWidth = 2;
    look.radius = 4;
    look.padding = QMarginsF(4, 2, 4, 2);
    if (target) look.ring = style::color(style::kInk, 0x1f);
    // Set with or without a ring, so marking a target doesn't alter this value. It matches
    // kRingRoom in layoutBoard(); change the two together.
    look.outside = 2;
    return look;
}

// The plain look serves both the waiting prompt and a correct guess; only a wrong guess sets miss.
TextBox::Look resultLook(bool miss) {
    TextBox::Look look = inkLook();
    look.font = style::font(style::kGameResult);
    look.color = miss ? style::color(style::kShellInk) : kInk;
    look.background = miss ? rgba(0xffb98db8) : style::color(style::kGlass, 0xd6);
    look.border = style::color(style::kBoxInk, 0x6b);
    look.borderWidth = 2;
    look.radius = 5;
    look.padding = QMarginsF(6, 2, 6, 2);
    return look;
}

TextBox::Look plainLook(QFont font, QColor color, int align = Qt::AlignCenter) {
    TextBox::Look look = inkLook();
    look.font = std::move(font);
    look.color = color;
    look.align = align;
    return look;
}

}  // namespace

// Children belong to their Qt parents, so the raw pointers kept here are never deleted by hand.
// The state isn't read yet: the first refresh() does that.
GameView::GameView(const GuessGame& game, QWidget* parent, MonotonicClock stageClock)
    : QWidget(parent), game_(game) {
    // The whole interior; the boxes inside sit where the layout puts them.
    setGeometry(0, 0, 220, 176);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    // Back to front: stage, score box, prompt line with its choices, result line.
    board_ = new QWidget(this);
    board_->setObjectName(QStringLiteral("guess-game"));
    board_->setAccessibleName(QStringLiteral("Guessing game"));
    board_->setGeometry(gg::kBoard);

    stage_ = new PetStage(board_, std::move(stageClock));
    stage_->setMode(StageMode::Game);
    // The stage is centred only here, by the width it has now; resizing it later would leave it
    // off centre.
    stage_->move((gg::kBoard.width() - stage_->width()) / 2, gg::kStageTop);

    TextBox::Look scoreBox = inkLook();
    scoreBox.background = style::color(style::kGlass, 0xb8);
    scoreBox.border = style::color(style::kBoxInk, 0x6b);
    scoreBox.borderWidth = 2;
    scoreBox.radius = 5;
    scoreBox.padding = QMarginsF(6, 2, 6, 2);
    auto* score = new TextBox(board_, scoreBox);
    score->setObjectName(QStringLiteral("guess-game__score"));
    score->setAccessibleName(QStringLiteral("Score"));
    score_ = score;
    const QFont scoreFont = style::font(style::kGameScore);
    scoreCorrect_ =
        new TextBox(score_, plainLook(scoreFont, kInk, Qt::AlignLeft | Qt::AlignVCenter));
    scoreRound_ =
        new TextBox(score_, plainLook(scoreFont, kInk, Qt::AlignRight | Qt::AlignVCenter));

    result_ = new TextBox(board_, resultLook(false));
    result_->setObjectName(QStringLiteral("guess-game__result"));

    // The target's ring reaches 2 px past the board's sides, where the board
    // would clip it: the prompt line hangs from the whole view instead, in
    // front of the board.
    prompt_ = new QWidget(this);
    prompt_->setObjectName(QStringLiteral("guess-game__prompt"));
    prompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    leftChoice_ = new TextBox(prompt_, choiceLook(false, false));
    leftChoice_->setText(QStringLiteral("\u2190 Left"));
    rightChoice_ = new TextBox(prompt_, choiceLook(false, false));
    rightChoice_->setText(QStringLiteral("Right \u2192"));

    TextBox::Look summaryBox = inkLook();
    summaryBox.background = style::color(style::kGlass, 0xdb);
    summaryBox.border = style::color(style::kBoxInk, 0x85);
    summaryBox.borderWidth = 2;
    summaryBox.radius = 8;
    auto* summary = new TextBox(this, summaryBox);
    summary->setObjectName(QLatin1String(kSummaryName));
    // Announced as a status message, under its first line.
    markAsStatusMessage(summary);
    summary_ = summary;
    summary_->setGeometry(gg::kSummary);
    summaryTitle_ = new TextBox(summary_, plainLook(style::font(style::kGameSummaryTitle), kInk));
    summaryCount_ = new TextBox(summary_, plainLook(style::font(style::kGameSummaryCount), kInk));
    const double titleHeight = summaryTitle_->lineHeight();
    const double countHeight = summaryCount_->lineHeight();
    const double top =
        (gg::kSummary.height() - titleHeight - gg::kSummaryLineGap - countHeight) / 2;
    // Leaves out the 2 px border on each side: 192 - 4 = 188.
    const int innerWidth = gg::kSummary.width() - 4;
    summaryTitle_->setGeometry(QRectF(2, top, innerWidth, titleHeight).toAlignedRect());
    summaryCount_->setGeometry(
        QRectF(2, top + titleHeight + gg::kSummaryLineGap, innerWidth, countHeight)
            .toAlignedRect());

    // Hidden explicitly, so showing the view doesn't bring them up before refresh() has chosen
    // one.
    board_->hide();
    prompt_->hide();
    summary_->hide();
}

GameView::~GameView() = default;

void GameView::setPet(std::optional<sim::Pet> pet) {
    stage_->setPet(std::move(pet));
}

void GameView::refresh() {
    const std::optional<GuessGameState>& state = game_.state();
    // Each game opens with the stage's clocks at 0.
    if (state && !wasOn_) stage_->resetClocks();
    // Must be stored before the early return below. Otherwise the end of a game would go unnoticed
    // and the next one would not reset the clocks.
    wasOn_ = state.has_value();
    if (!state) {
        board_->hide();
        prompt_->hide();
        summary_->hide();
        return;
    }
    const GuessGameState& s = *state;

    if (s.phase == GamePhase::Complete) {
        // Any outcome other than Win is shown as a loss.
        const bool win = s.outcome == sim::GameOutcome::Win;
        TextBox::Look title = summaryTitle_->look();
        title.color = win ? QColor(0x245e2f) : QColor(0x8a2f2f);
        summaryTitle_->setLook(title);
        summaryTitle_->setText(win ? QStringLiteral("You win") : QStringLiteral("You lose"));
        summaryCount_->setText(
            QStringLiteral("%1/%2 correct").arg(s.correctGuesses).arg(sim::kGameRounds));
        // Named before show(), so the box doesn't appear under an earlier game's result.
        summary_->setAccessibleName(summaryTitle_->text());
        board_->hide();
        prompt_->hide();
        summary_->show();
        return;
    }

    summary_->hide();
    board_->show();
    prompt_->show();
    stage_->setDirection(stageDirection(s), s.round);

    scoreCorrect_->setText(QStringLiteral("%1 OK").arg(s.correctGuesses));
    // s.round counts from 0, so round 2 reads as 3 here, while the stage above gets the raw
    // number.
    scoreRound_->setText(QStringLiteral("%1/%2").arg(s.round + 1).arg(sim::kGameRounds));

    // Gates the marks and the result text, so values in the last* fields have no effect while a
    // guess is awaited.
    const bool feedback = s.phase == GamePhase::Feedback;
    auto marked = [&](Direction side) {
        // Guess left with target right marks Left as picked and Right as target. An empty
        // lastGuess or lastTarget equals neither side and marks nothing.
        const bool picked = feedback && s.lastGuess == side;
        const bool target = feedback && s.lastTarget == side;
        return choiceLook(picked, target);
    };
    leftChoice_->setLook(marked(Direction::Left));
    rightChoice_->setLook(marked(Direction::Right));

    // Compared with false on purpose: an empty lastCorrect is not a miss, whereas negating the
    // optional would test only whether it holds a value.
    const bool miss = feedback && s.lastCorrect == false;
    result_->setLook(resultLook(miss));
    if (!feedback) {
        result_->setText(QStringLiteral("Choose direction"));
    } else if (s.lastCorrect.value_or(false)) {
        result_->setText(QStringLiteral("Correct"));
    } else {
        // Names the side the target was on, not the side guessed.
        result_->setText(QStringLiteral("Wrong \u00b7 ") +
                         directionWord(s.lastTarget.value_or(Direction::Left)));
    }
    layoutBoard();
}

// Needs the current texts and looks in place, since it measures them. Sizes are rounded up so that
// fractions of a pixel don't cut off text.
void GameView::layoutBoard() {
    const int boardWidth = gg::kBoard.width();

    // The score box grows with its texts but keeps them at its two ends.
    const double texts = scoreCorrect_->textWidth() + gg::kScoreTextGap + scoreRound_->textWidth();
    auto* scoreBox = static_cast<TextBox*>(score_);
    // The board's width is the outer limit and wins over the minimum: a need of 60 gives 76, 90.3
    // gives 91, and 230 gives 204.
    const int scoreWidth = std::min(
        boardWidth,
        std::max(gg::kScoreMinWidth, static_cast<int>(std::ceil(texts + scoreBox->chromeWidth()))));
    const int scoreHeight =
        static_cast<int>(std::ceil(scoreCorrect_->lineHeight() + scoreBox->chromeHeight()));
    score_->setGeometry((boardWidth - scoreWidth) / 2, 0, scoreWidth, scoreHeight);
    // The insets are the score box's border plus padding, 2 + 6 across and 2 + 2 down, and must
    // follow any change to them in the constructor.
    const QRectF scoreInner = QRectF(0, 0, scoreWidth, scoreHeight).adjusted(8, 4, -8, -4);
    // The round text is served first and the count gets the rest. In a 76 px box the inside runs
    // from 8 to 68; a round text of 20.4 takes 22 and starts at 46, leaving 60 - 22 - 8 = 30. The
    // max() below keeps that rest from going negative.
    const double roundWidth = std::ceil(scoreRound_->textWidth()) + 1;
    scoreRound_->setGeometry(
        QRectF(scoreInner.right() - roundWidth, scoreInner.top(), roundWidth, scoreInner.height())
            .toAlignedRect());
    scoreCorrect_->setGeometry(
        QRectF(scoreInner.left(), scoreInner.top(),
               std::max(0.0, scoreInner.width() - roundWidth - gg::kScoreTextGap),
               scoreInner.height())
            .toAlignedRect());

    // The prompt line is as tall as its boxes, which sit at its two ends.
    const int choiceHeight = std::max(
        gg::kChoiceMinHeight,
        static_cast<int>(std::ceil(leftChoice_->lineHeight() + leftChoice_->chromeHeight())));
    constexpr int kRingRoom = 2;
    // Widened by the ring's room on all sides, then the boxes are shifted in by the same amount,
    // so they still line up with the board. The line starts at x = 8 - 2 = 6; the right box sits
    // at 2 + 204 - 54 = 152 in it, which ends at the board's right edge, 212 in the view.
    prompt_->setGeometry(
        QRect(gg::kBoard.left(), gg::kBoard.top() + gg::kPromptTop, boardWidth, choiceHeight)
            .adjusted(-kRingRoom, -kRingRoom, kRingRoom, kRingRoom));
    leftChoice_->setBox(QRect(kRingRoom, kRingRoom, gg::kChoiceWidth, choiceHeight));
    rightChoice_->setBox(QRect(kRingRoom + boardWidth - gg::kChoiceWidth, kRingRoom,
                               gg::kChoiceWidth, choiceHeight));

    // The result line stands on the board's foot, centred.
    const int resultWidth = std::min(
        boardWidth,
        std::max(gg::kResultMinWidth,
                 static_cast<int>(std::ceil(result_->textWidth() + result_->chromeWidth()))));
    const int resultHeight =
        static_cast<int>(std::ceil(result_->lineHeight() + result_->chromeHeight()));
    // Placed from the bottom up, so a taller line grows upwards: at 20 high its top is 113 - 1 -
    // 20 = 92.
    result_->setGeometry((boardWidth - resultWidth) / 2,
                         gg::kBoard.height() - gg::kResultFootGap - resultHeight, resultWidth,
                         resultHeight);
}

}  // namespace pomvee::ui
