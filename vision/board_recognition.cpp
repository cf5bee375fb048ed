#include "vision/board_recognition.h"

#include <algorithm>

#include "vision/digit_classifier.h"

namespace masuvo {

namespace {

constexpr int kScaleSteps[] = {-4, -2, 0, 2, 4, 6, 8};
constexpr int kStillPasses = 3;
constexpr int kCameraPasses = 2;  // the widest margin costs too much per frame

}  // namespace

std::vector<RecognitionRun> RecognitionRuns(bool camera) {
    std::vector<RecognitionRun> runs;
    const int passes = camera ? kCameraPasses : kStillPasses;
    for (int pass = 0; pass < passes; ++pass)
        for (int step : kScaleSteps) runs.push_back({pass, step});
    return runs;
}

bool RunLooksPlausible(const BoardDigits& digits) {
    int count[10] = {};
    for (int d : digits) ++count[d];
    if (kBoardCells - count[0] < kMinimumRecognizedDigits) return false;
    for (int d = 1; d <= 9; ++d)
        if (count[d] > 9) return false;
    for (int unit = 0; unit < 9; ++unit) {
        unsigned row = 0, column = 0, block = 0;
        for (int k = 0; k < 9; ++k) {
            const int inRow = digits[9 * unit + k];
            const int inColumn = digits[9 * k + unit];
            const int inBlock = digits[9 * (3 * (unit / 3) + k / 3) + 3 * (unit % 3) + k % 3];
            for (auto [d, seen] : {std::pair{inRow, &row}, {inColumn, &column}, {inBlock, &block}}) {
                if (d == 0) continue;
                if (*seen & (1u << d)) return false;
                *seen |= 1u << d;
            }
        }
    }
    return true;
}

double RunWeight(const BoardDigits& digits) { return RunLooksPlausible(digits) ? 1.0 : kImplausibleRunWeight; }

double RunConfidence(const RunReading& run) {
    double confidence = 1.0;
    for (double p : run.probabilities) confidence = std::min(confidence, p);
    return confidence;
}

void BoardVote::Add(const RunReading& run) {
    const double weight = RunWeight(run.digits);
    const double confidence = RunConfidence(run);
    for (int cell = 0; cell < kBoardCells; ++cell) {
        votes_[cell][run.digits[cell]] += confidence * run.probabilities[cell] * weight;
        if (run.digits[cell] == 0) {
            likelihoods_[cell][0] += weight;
        } else {
            for (int d = 1; d <= 9; ++d) likelihoods_[cell][d] += weight * run.spread[cell][d - 1];
        }
    }
}

BoardDigits BoardVote::Result() const {
    BoardDigits digits{};
    for (int cell = 0; cell < kBoardCells; ++cell) {
        double best = 0.0;
        for (int d = 0; d <= 9; ++d) {
            if (votes_[cell][d] > best) {
                best = votes_[cell][d];
                digits[cell] = d;
            }
        }
    }
    return digits;
}

bool EnoughDigits(const BoardDigits& digits) {
    return std::count_if(digits.begin(), digits.end(), [](int d) { return d != 0; }) >= kMinimumRecognizedDigits;
}

RunReading ReadRun(const DigitModel& model, const GridDetection& detection) {
    RunReading run;
    for (int cell = 0; cell < kBoardCells; ++cell) {
        const GridCell& grid = detection.cells[cell];
        if (grid.empty) {
            run.digits[cell] = 0;
            run.probabilities[cell] = 1.0;
        } else {
            const DigitReading reading = ClassifyDigit(model, grid.input);
            run.digits[cell] = reading.digit;
            run.probabilities[cell] = reading.probability;
            run.spread[cell] = reading.probabilities;
        }
    }
    return run;
}

const char* RecognitionFailureText(RecognitionFailure failure) {
    switch (failure) {
        case RecognitionFailure::None: return "read";
        case RecognitionFailure::NoModel: return "no digit model";
        case RecognitionFailure::NoGrid: return "no grid found";
        case RecognitionFailure::CornerOutside: return "a corner of the grid lies outside the picture";
        case RecognitionFailure::TooFewDigits: return "fewer than 17 digits read";
    }
    return "";
}

namespace {

// ReadBoard on one grey version of the picture.
bool ReadGrey(const DigitModel& model, const cv::Mat& source, const cv::Mat& grey, bool camera,
              BoardReading& reading, cv::Mat* preview) {
    reading = BoardReading();
    auto fail = [&reading](RecognitionFailure failure, const BoardDigits* read = nullptr) {
        reading.report.failure = failure;
        if (read) {
            for (int digit : *read) reading.report.digitsRead += digit != 0;
        }
        return false;
    };
    if (!model.loaded && !(camera && preview)) return fail(RecognitionFailure::NoModel);
    // The grid found does not depend on the step or the pass: it is located
    // once (painting the camera preview) and cut at every run.
    GridLocation location;
    if (!LocateGrid(source, grey, camera, location, preview))
        return fail(location.cornerOutside ? RecognitionFailure::CornerOutside : RecognitionFailure::NoGrid);
    if (!model.loaded) return fail(RecognitionFailure::NoModel);
    BoardVote vote;
    GridDetection detection;
    for (const RecognitionRun& run : RecognitionRuns(camera)) {
        if (!CutGrid(grey, location, run.scaleStep, run.pass, camera, detection)) continue;
        vote.Add(ReadRun(model, detection));
    }
    reading.asVoted = vote.Result();
    if (!EnoughDigits(reading.asVoted)) return fail(RecognitionFailure::TooFewDigits, &reading.asVoted);
    const RuleCheck check = CheckReadingRules(reading.asVoted, vote.Likelihoods());
    reading.digits = check.digits;
    reading.changed = check.changed;
    reading.rules = check.outcome;
    for (int cell = 0; cell < kBoardCells; ++cell) {
        const std::array<double, 10>& l = vote.Likelihoods()[cell];
        double total = 0.0;
        for (double x : l) total += x;
        const bool uncertain = total > 0.0 && l[reading.digits[cell]] < kDoubtfulShare * total;
        reading.doubtful[cell] = uncertain || check.changed[cell] || check.conflict[cell];
    }
    // A mend may leave fewer digits than a board needs.
    if (!EnoughDigits(reading.digits)) return fail(RecognitionFailure::TooFewDigits, &reading.digits);
    return true;
}

// How far a reading is from one board to hand over: lower is better.
int RuleRank(RuleOutcome outcome) {
    switch (outcome) {
        case RuleOutcome::kHolds: return 0;
        case RuleOutcome::kMended: return 1;
        case RuleOutcome::kSeveral: return 2;
        case RuleOutcome::kBroken: return 3;
    }
    return 3;
}

int DigitCount(const BoardDigits& digits) {
    return static_cast<int>(std::count_if(digits.begin(), digits.end(), [](int d) { return d != 0; }));
}

// A cell read empty whose vote was split: a given the light may have faded.
bool HasDoubtfulEmptyCell(const BoardReading& reading) {
    for (int cell = 0; cell < kBoardCells; ++cell)
        if (reading.doubtful[cell] && reading.digits[cell] == 0) return true;
    return false;
}

// True when more holds every digit of fewer and some more besides.
bool AddsDigitsOnly(const BoardDigits& fewer, const BoardDigits& more) {
    for (int cell = 0; cell < kBoardCells; ++cell)
        if (fewer[cell] != 0 && fewer[cell] != more[cell]) return false;
    return DigitCount(more) > DigitCount(fewer);
}

// Whether the reading under even light is the one to hand over.
bool TakeEvenLightReading(bool read, const BoardReading& reading, const BoardReading& even) {
    if (!read) return true;
    switch (reading.rules) {
        case RuleOutcome::kHolds:
            // Digits added to a board with one solution are that solution's
            // own, so a reading that only adds is safe to take.
            return even.rules == RuleOutcome::kHolds && AddsDigitsOnly(reading.digits, even.digits);
        case RuleOutcome::kMended:
            // A mend and an even-light reading that holds are as likely to
            // be right, unless the even light shows a digit the first
            // reading lost.
            return even.rules == RuleOutcome::kHolds && DigitCount(even.digits) > DigitCount(reading.digits);
        case RuleOutcome::kSeveral:
        case RuleOutcome::kBroken:
            break;
    }
    return RuleRank(even.rules) < RuleRank(reading.rules) ||
           (even.rules == reading.rules && DigitCount(even.digits) > DigitCount(reading.digits));
}

bool HasDoubtfulCell(const BoardReading& reading) {
    return std::any_of(reading.doubtful.begin(), reading.doubtful.end(), [](bool d) { return d; });
}

// A board read with doubt, or with several solutions, may have givens
// printed in colour: the grey picture weighs the stored channels as red,
// green and blue, so red or orange print comes out faint, one digit read
// with doubt and another lost. Such a board is read again in every pixel's
// darkest channel under even light, where coloured print is as dark as
// black, and the digits that reading finds in the cells read empty are
// added when the board then has exactly one solution: every solution of it
// solves the board as read, so on a board of one solution they are its own.
// The darker reading is not taken whole: its damage differs (noise and JPEG
// blocks are strongest in a single channel, a coloured band darkens it) and
// may lose or misread digits the grey picture held.
void AddColouredPrint(const DigitModel& model, const cv::Mat& source, const cv::Mat& grey, BoardReading& reading) {
    const bool doubtfulBoard = reading.rules == RuleOutcome::kHolds && HasDoubtfulCell(reading);
    if (!doubtfulBoard && reading.rules != RuleOutcome::kSeveral) return;
    const cv::Mat darkest = DarkestChannel(source);
    // A grey picture's darkest channel is its grey, give or take rounding.
    if (darkest.empty() || cv::norm(grey, darkest, cv::NORM_INF) <= 1.0) return;
    BoardReading dark;
    if (!ReadGrey(model, source, EvenLight(darkest), false, dark, nullptr)) return;
    BoardDigits added = reading.digits;
    for (int cell = 0; cell < kBoardCells; ++cell)
        if (added[cell] == 0) added[cell] = dark.digits[cell];
    if (!AddsDigitsOnly(reading.digits, added) || !HasOneSolution(added)) return;
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (reading.digits[cell] != 0 || added[cell] == 0) continue;
        reading.digits[cell] = added[cell];
        reading.doubtful[cell] = dark.doubtful[cell];
        reading.changed[cell] = dark.changed[cell];
    }
    reading.rules = RuleOutcome::kHolds;
}

// The picture as it is, with the readings again under even light and in
// the darkest channel.
bool ReadUpright(const DigitModel& model, const cv::Mat& source, bool camera, BoardReading& reading,
                 cv::Mat* preview) {
    const cv::Mat grey = GreyPicture(source);
    const bool read = ReadGrey(model, source, grey, camera, reading, preview);
    // A shadow's edge, light falling off or a coloured band can hide the
    // grid's outline, blank the cells in the dark (several solutions, one
    // only after a mend, or a given lost from a board that still holds) or
    // darken paper into ink (a broken rule). A picture that gives no board,
    // no single solution as read, or an empty cell read with doubt, is read
    // again under even light, and that reading taken when it is nearer one
    // board to hand over, or as near with more digits. Not for camera
    // frames: most show no grid yet, and each must be quick.
    if (camera || grey.empty() || reading.report.failure == RecognitionFailure::NoModel) return read;
    if (read && reading.rules == RuleOutcome::kHolds && !HasDoubtfulEmptyCell(reading)) {
        AddColouredPrint(model, source, grey, reading);
        return true;
    }
    BoardReading even;
    const bool evenRead = ReadGrey(model, source, EvenLight(grey), camera, even, nullptr);
    if (evenRead && TakeEvenLightReading(read, reading, even)) {
        reading = even;
        AddColouredPrint(model, source, grey, reading);
        return true;
    }
    if (!read && !evenRead && even.report.failure == RecognitionFailure::CornerOutside)
        reading.report = even.report;
    if (read) AddColouredPrint(model, source, grey, reading);
    return read;
}

// A board read from a picture held sideways or upside down: cells turned
// away read as other digits or as empty, and the board breaks the rules,
// has several solutions or too few digits. The outline is found however the
// picture is turned, so only such a reading is worth turning the picture.
bool MayBeTurned(bool read, const BoardReading& reading) {
    if (!read) return reading.report.failure == RecognitionFailure::TooFewDigits;
    return reading.rules == RuleOutcome::kBroken || reading.rules == RuleOutcome::kSeveral;
}

// Light print on a dark ground, as in a screenshot of a dark theme: the
// ink thresholds find the ground between the lines, the cells read empty or
// as blots, and the picture as a whole is dark.
bool MayBeLightOnDark(const cv::Mat& source, bool read, const BoardReading& reading) {
    const bool noGrid = !read && reading.report.failure == RecognitionFailure::NoGrid;
    if (!noGrid && !MayBeTurned(read, reading)) return false;
    const cv::Mat grey = GreyPicture(source);
    return !grey.empty() && cv::mean(grey)[0] < 128.0;
}

// A reading of the picture changed (turned, or its light and dark swapped)
// is taken only when it gives one board to hand over.
bool GivesOneBoard(bool read, const BoardReading& reading) {
    return read && (reading.rules == RuleOutcome::kHolds || reading.rules == RuleOutcome::kMended);
}

}  // namespace

bool ReadBoard(const DigitModel& model, const cv::Mat& source, bool camera, BoardReading& reading,
               cv::Mat* preview) {
    const bool read = ReadUpright(model, source, camera, reading, preview);
    // Camera frames are read as they come: most show no grid yet, each must
    // be quick, and the player turns the camera.
    if (camera) return read;
    if (MayBeLightOnDark(source, read, reading)) {
        cv::Mat negative;
        cv::bitwise_not(source, negative);
        BoardReading swapped;
        if (GivesOneBoard(ReadUpright(model, negative, camera, swapped, nullptr), swapped)) {
            reading = swapped;
            reading.lightOnDark = true;
            return true;
        }
    }
    // Phones store a photo taken in portrait sideways, with its turn in a
    // tag the picture decoder leaves alone; most often the board lies a
    // quarter counter-clockwise, so the clockwise turn is tried first. A
    // turned reading is taken only when it gives one board to hand over: a
    // board read turned away from its print hardly ever holds.
    if (!MayBeTurned(read, reading)) return read;
    static constexpr struct {
        cv::RotateFlags flag;
        int quarterTurns;
    } kTurns[] = {{cv::ROTATE_90_CLOCKWISE, 3}, {cv::ROTATE_90_COUNTERCLOCKWISE, 1}, {cv::ROTATE_180, 2}};
    for (const auto& turn : kTurns) {
        cv::Mat turned;
        cv::rotate(source, turned, turn.flag);
        BoardReading turnedReading;
        if (!GivesOneBoard(ReadUpright(model, turned, camera, turnedReading, nullptr), turnedReading)) continue;
        reading = turnedReading;
        reading.quarterTurns = turn.quarterTurns;
        return true;
    }
    return read;
}

bool ReadBoard(const cv::Mat& source, bool camera, BoardReading& reading, cv::Mat* preview) {
    return ReadBoard(ProcessDigitModel(), source, camera, reading, preview);
}

bool RecognizeBoard(const DigitModel& model, const cv::Mat& source, bool camera, BoardDigits& digits,
                    cv::Mat* preview, RecognitionReport* report) {
    digits.fill(0);
    BoardReading reading;
    const bool read = ReadBoard(model, source, camera, reading, preview);
    if (report) *report = reading.report;
    if (!read) return false;
    digits = reading.digits;
    return true;
}

bool RecognizeBoard(const cv::Mat& source, bool camera, BoardDigits& digits, cv::Mat* preview,
                    RecognitionReport* report) {
    return RecognizeBoard(ProcessDigitModel(), source, camera, digits, preview, report);
}

}  // namespace masuvo
