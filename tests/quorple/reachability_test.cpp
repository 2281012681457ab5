// The shipped stages against the game's own code: every playable stage, decoded from the built
// sprite sheet by DecodeStageMap, must hold at least 50 pickups that the hero can reach with
// MoveHero, and a route through the five regular stages must be fast enough to earn the bonus.
// Relies on the game library, the headless backend, test_support.h and the built data folder.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "test_support.h"

namespace {

constexpr int kPickupsToFinish = 50;
constexpr int kStageFrames = 18000;
constexpr int kBonusScore = 49999;
constexpr int kFirstRegularStage = 2;  // stage values: 2 to 6 the regular stages, 7 the bonus
constexpr int kBonusStage = 7;
constexpr int kHeroStandingFrame = 16;
constexpr int kPickupFrame = 37;

// What the play pass hands MoveHero.
struct TKeys {
    bool right, left, up;
};
const TKeys kAllKeys[] = {{false, false, false}, {true, false, false}, {false, true, false},
                          {false, false, true},  {true, false, true},  {false, true, true}};

// The part of the game's state that movement reads and writes.
struct THero {
    int32_t x, y;
    float speed;
    int32_t airborne;
};

// Positions fit in 9 bits each (the ring keeps x in 4..492 and y in 3..360).
uint64_t KeyOf(const THero& hero) {
    uint32_t speedBits;
    std::memcpy(&speedBits, &hero.speed, sizeof speedBits);
    return static_cast<uint64_t>(speedBits) << 19 | static_cast<uint64_t>(hero.airborne) << 18 |
           static_cast<uint64_t>(hero.y) << 9 | static_cast<uint64_t>(hero.x);
}

// One play pass of movement from the given state, by the game's own routine.
THero Step(const THero& from, const TKeys& keys) {
    heroX = from.x;
    heroY = from.y;
    fallSpeed = from.speed;
    airborne = from.airborne;
    MoveHero(keys.right ? 1 : 0, keys.left ? 1 : 0, keys.up ? 1 : 0);
    return {heroX, heroY, fallSpeed, airborne};
}

// Every stage starts the hero at (16, 360) moving down at 1.0; whether it was airborne doesn't
// matter, since its first step meets the floor.
const THero kStart = {16, 360, 1.0f, 0};

// A decoded stage: its pickups and which hero positions collect which of them. The stage played
// at stage value v was decoded when stage v - 1 was entered.
class TStage {
public:
    explicit TStage(int stageValue) {
        pickupList->Clear();
        DecodeStageMap(stageValue - 1);
        for (const auto& pickup : *pickupList) pickups_.push_back({pickup->X, pickup->Y});
        // The game tests the hero's standing frame against the pickup's first frame, pixel by
        // pixel; only the offset between the two matters.
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
                touches_[dy + kReach][dx + kReach] = FramesOverlap(
                    heroStrip, 0, 0, kHeroStandingFrame, tileStrip, static_cast<float>(dx),
                    static_cast<float>(dy), kPickupFrame);
    }

    int PickupCount() const { return static_cast<int>(pickups_.size()); }
    // "column,row" of pickup i, for messages.
    std::string CellOf(int i) const {
        return std::to_string(pickups_[i].first / 8) + "," + std::to_string(pickups_[i].second / 8);
    }

    // The pickups that the hero at (x, y) collects.
    template <typename Fn>
    void ForEachTouched(const THero& hero, Fn fn) const {
        for (size_t i = 0; i < pickups_.size(); ++i) {
            const int dx = pickups_[i].first - hero.x;
            const int dy = pickups_[i].second - hero.y;
            if (dx >= -kReach && dx <= kReach && dy >= -kReach && dy <= kReach &&
                touches_[dy + kReach][dx + kReach])
                fn(static_cast<int>(i));
        }
    }

private:
    static constexpr int kReach = 16;
    std::vector<std::pair<int32_t, int32_t>> pickups_;
    bool touches_[2 * kReach + 1][2 * kReach + 1] = {};
};

// The pickups collectable from the start by any sequence of keys.
std::vector<bool> ReachablePickups(const TStage& stage) {
    std::vector<bool> reached(stage.PickupCount(), false);
    std::unordered_set<uint64_t> seen = {KeyOf(kStart)};
    std::deque<THero> open = {kStart};
    while (!open.empty()) {
        const THero hero = open.front();
        open.pop_front();
        stage.ForEachTouched(hero, [&](int i) { reached[i] = true; });
        for (const TKeys& keys : kAllKeys) {
            const THero next = Step(hero, keys);
            if (seen.insert(KeyOf(next)).second) open.push_back(next);
        }
    }
    return reached;
}

// A stage played by a greedy route: always to the nearest pickup not yet collected, in passes.
struct TRoute {
    std::vector<TKeys> passes;
    int score = 0;      // what its pickups score
    int collected = 0;
};

// The shortest key sequence from `from` to a state that collects a pickup not in `taken`.
std::vector<TKeys> PathToNearestPickup(const TStage& stage, const THero& from, const std::vector<bool>& taken) {
    struct TVia {
        uint64_t parent;
        int keys;
        THero hero;
    };
    std::unordered_map<uint64_t, TVia> via = {{KeyOf(from), {0, -1, from}}};
    std::deque<THero> open = {from};
    while (!open.empty()) {
        const THero hero = open.front();
        open.pop_front();
        for (int k = 0; k < 6; ++k) {
            const THero next = Step(hero, kAllKeys[k]);
            const uint64_t key = KeyOf(next);
            if (!via.emplace(key, TVia{KeyOf(hero), k, next}).second) continue;
            bool fresh = false;
            stage.ForEachTouched(next, [&](int i) { fresh = fresh || !taken[i]; });
            if (fresh) {
                std::vector<TKeys> path;
                for (uint64_t at = key; via.at(at).keys >= 0; at = via.at(at).parent)
                    path.insert(path.begin(), kAllKeys[via.at(at).keys]);
                return path;
            }
            open.push_back(next);
        }
    }
    return {};
}

TRoute GreedyRoute(const TStage& stage) {
    TRoute route;
    std::vector<bool> taken(stage.PickupCount(), false);
    THero hero = kStart;
    while (route.collected < kPickupsToFinish) {
        const std::vector<TKeys> path = PathToNearestPickup(stage, hero, taken);
        if (path.empty()) break;
        for (const TKeys& keys : path) {
            hero = Step(hero, keys);
            route.passes.push_back(keys);
            const int timeLeft = kStageFrames - static_cast<int>(route.passes.size());
            stage.ForEachTouched(hero, [&](int i) {
                if (taken[i]) return;
                taken[i] = true;
                ++route.collected;
                route.score += timeLeft / 60;
            });
            if (route.collected >= kPickupsToFinish) break;
        }
    }
    return route;
}

// The route file: see tests/quorple/data/route.txt for the format.
void WriteRoute(std::ostream& out, int stageValue, const TRoute& route) {
    out << "stage " << stageValue << "\n";
    size_t i = 0;
    while (i < route.passes.size()) {
        const TKeys keys = route.passes[i];
        size_t run = 1;
        while (i + run < route.passes.size() && !route.passes[i + run].up &&
               route.passes[i + run].right == keys.right && route.passes[i + run].left == keys.left)
            ++run;
        std::string held = std::string(keys.right ? "R" : "") + (keys.left ? "L" : "") + (keys.up ? "U" : "");
        out << run << " " << (held.empty() ? "-" : held) << "\n";
        i += run;
    }
}

class ShippedStages : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        std::filesystem::create_directories("data");
        std::filesystem::copy_file(std::filesystem::path(ARCADE_DATA_DIR) / "g.png", "data/g.png");
        SetUpGameObjects();
        // Movement plays the jump and landing sounds; a search makes millions of steps.
        jumpSound = nullptr;
        landSound = nullptr;
    }
};

TEST_F(ShippedStages, EveryPlayableStageHasFiftyReachablePickups) {
    for (int stageValue = kFirstRegularStage; stageValue <= kBonusStage; ++stageValue) {
        const TStage stage(stageValue);
        const std::vector<bool> reached = ReachablePickups(stage);
        const int count = static_cast<int>(std::count(reached.begin(), reached.end(), true));
        std::string unreached;
        for (int i = 0; i < stage.PickupCount(); ++i)
            if (!reached[i]) unreached += " " + stage.CellOf(i);
        std::printf("stage value %d: %d of %d pickups reachable%s%s\n", stageValue, count, stage.PickupCount(),
                    unreached.empty() ? "" : "; out of reach at cells", unreached.c_str());
        EXPECT_GE(count, kPickupsToFinish) << "stage value " << stageValue << ": " << count << " of "
                                           << stage.PickupCount() << " pickups reachable";
    }
}

// The route is written beside the test programs; tests/quorple/data/route.txt is its recorded copy,
// which the route test plays through the whole game.
TEST_F(ShippedStages, AGreedyRouteEarnsTheBonusStage) {
    const std::filesystem::path routePath =
        std::filesystem::path(ARCADE_DATA_DIR).parent_path().parent_path() / "tests" / "quorple_route.txt";
    std::ofstream out(routePath);
    out << "# A winning route through quorple: written by the reachability test, played by the route test.\n"
           "# \"stage <v>\" begins the play passes of stage value v (2 to 6 the regular stages, 7 the bonus).\n"
           "# \"<passes> <keys>\" holds the keys for that many play passes: R Right, L Left, - none;\n"
           "# U presses Up on the first of those passes only.\n";
    int score = 0;
    for (int stageValue = kFirstRegularStage; stageValue <= kBonusStage; ++stageValue) {
        const TStage stage(stageValue);
        const TRoute route = GreedyRoute(stage);
        EXPECT_EQ(route.collected, kPickupsToFinish) << "stage value " << stageValue;
        EXPECT_LT(static_cast<int>(route.passes.size()), kStageFrames) << "stage value " << stageValue;
        if (stageValue < kBonusStage) score += route.score;
        WriteRoute(out, stageValue, route);
        std::printf("stage value %d: %zu passes, %d points\n", stageValue, route.passes.size(), route.score);
    }
    EXPECT_GE(score, kBonusScore);
}

}  // namespace
