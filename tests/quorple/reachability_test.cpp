// The shipped stages against the game's own code: on every playable stage, decoded from the built
// sprite sheet by DecodeStageMap, the hero moved by MoveHero must have 50 pickups in reach from
// the start and from wherever it can get to, and a route through the five regular stages must be
// fast enough to earn the bonus.
// Relies on the game library, the headless backend, test_support.h and the built data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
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
        FindTouches();
    }
    // A stage laid out in stageMap by the test, with pickups at these world positions.
    explicit TStage(std::vector<std::pair<int32_t, int32_t>> pickups) : pickups_(std::move(pickups)) {
        FindTouches();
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
    // The game tests the hero's standing frame against the pickup's first frame, pixel by pixel;
    // only the offset between the two matters.
    void FindTouches() {
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
                touches_[dy + kReach][dx + kReach] = FramesOverlap(
                    heroStrip, 0, 0, kHeroStandingFrame, tileStrip, static_cast<float>(dx),
                    static_cast<float>(dy), kPickupFrame);
    }

    static constexpr int kReach = 16;
    std::vector<std::pair<int32_t, int32_t>> pickups_;
    bool touches_[2 * kReach + 1][2 * kReach + 1] = {};
};

// Every state the hero can reach from the start, with the state each set of keys leads to. The
// states are numbered in the order a breadth-first search meets them, so the start is 0 and a
// lower number is never further from it.
class TStateGraph {
public:
    static constexpr int kMoves = static_cast<int>(std::size(kAllKeys));

    TStateGraph() {
        Add(kStart, -1, -1);
        for (int32_t from = 0; from < Size(); ++from) {
            const THero hero = states_[from];  // Add may move the vector
            for (int k = 0; k < kMoves; ++k) moves_[from][k] = Add(Step(hero, kAllKeys[k]), from, k);
        }
    }

    int32_t Size() const { return static_cast<int32_t>(states_.size()); }
    const THero& State(int32_t i) const { return states_[i]; }
    int32_t Move(int32_t from, int k) const { return moves_[from][k]; }

    // The shortest key sequence that leads from the start to state i.
    std::vector<TKeys> PathTo(int32_t i) const {
        std::vector<TKeys> path;
        for (; parent_[i] >= 0; i = parent_[i]) path.push_back(kAllKeys[parentKeys_[i]]);
        return {path.rbegin(), path.rend()};
    }

private:
    int32_t Add(const THero& hero, int32_t parent, int keys) {
        const auto [at, fresh] = index_.emplace(KeyOf(hero), Size());
        if (fresh) {
            states_.push_back(hero);
            moves_.emplace_back();
            parent_.push_back(parent);
            parentKeys_.push_back(static_cast<int8_t>(keys));
        }
        return at->second;
    }

    std::vector<THero> states_;
    std::vector<std::array<int32_t, kMoves>> moves_;
    std::vector<int32_t> parent_;
    std::vector<int8_t> parentKeys_;
    std::unordered_map<uint64_t, int32_t> index_;
};

// The pickups collectable from the start by any sequence of keys.
std::vector<bool> ReachablePickups(const TStage& stage, const TStateGraph& graph) {
    std::vector<bool> reached(stage.PickupCount(), false);
    for (int32_t i = 0; i < graph.Size(); ++i)
        stage.ForEachTouched(graph.State(i), [&](int p) { reached[p] = true; });
    return reached;
}

// The strongly connected components of the graph (Tarjan's algorithm, walked with explicit stacks
// since a component can hold hundreds of thousands of states): each state's component number.
std::vector<int32_t> ComponentOf(const TStateGraph& graph) {
    const int32_t n = graph.Size();
    std::vector<int32_t> order(n, -1), low(n, 0), component(n, -1);
    std::vector<int32_t> open;                  // states visited whose component isn't closed yet
    std::vector<std::pair<int32_t, int>> walk;  // the depth-first path: a state and its next move
    int32_t visited = 0, components = 0;
    auto visit = [&](int32_t s) {
        order[s] = low[s] = visited++;
        open.push_back(s);
        walk.push_back({s, 0});
    };
    for (int32_t root = 0; root < n; ++root) {
        if (order[root] >= 0) continue;
        visit(root);
        while (!walk.empty()) {
            const int32_t s = walk.back().first;
            if (walk.back().second < TStateGraph::kMoves) {
                const int32_t next = graph.Move(s, walk.back().second++);
                if (order[next] < 0) visit(next);
                else if (component[next] < 0) low[s] = std::min(low[s], order[next]);
                continue;
            }
            walk.pop_back();
            if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[s]);
            if (low[s] != order[s]) continue;
            int32_t member;
            do {
                member = open.back();
                open.pop_back();
                component[member] = components;
            } while (member != s);
            ++components;
        }
    }
    return component;
}

// A set of states that the hero, once in it, can never leave, while it can't get back to the
// start from there either.
struct TTrap {
    int32_t entry;     // its state nearest to the start
    int pickups = 0;   // the pickups that can still be collected inside it
    int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;  // heroX, heroY
};

// The closed sets of states that don't hold the start: the hero can only ever collect the pickups
// that lie inside such a set once it is in it, so the stage stays winnable only if that's enough.
std::vector<TTrap> Traps(const TStage& stage, const TStateGraph& graph) {
    const std::vector<int32_t> component = ComponentOf(graph);
    std::vector<bool> closed(graph.Size(), true);  // by component number, which never exceeds it
    for (int32_t s = 0; s < graph.Size(); ++s)
        for (int k = 0; k < TStateGraph::kMoves; ++k)
            if (component[graph.Move(s, k)] != component[s]) closed[component[s]] = false;
    closed[component[0]] = false;
    std::map<int32_t, TTrap> traps;
    std::map<int32_t, std::vector<bool>> collectable;
    for (int32_t s = 0; s < graph.Size(); ++s) {
        if (!closed[component[s]]) continue;
        TTrap& trap = traps.try_emplace(component[s], TTrap{s}).first->second;
        const THero& hero = graph.State(s);
        trap.left = std::min(trap.left, hero.x);
        trap.right = std::max(trap.right, hero.x);
        trap.top = std::min(trap.top, hero.y);
        trap.bottom = std::max(trap.bottom, hero.y);
        std::vector<bool>& inside =
            collectable.try_emplace(component[s], stage.PickupCount(), false).first->second;
        stage.ForEachTouched(hero, [&](int p) { inside[p] = true; });
    }
    std::vector<TTrap> result;
    for (auto& [number, trap] : traps) {
        const std::vector<bool>& inside = collectable[number];
        trap.pickups = static_cast<int>(std::count(inside.begin(), inside.end(), true));
        result.push_back(trap);
    }
    return result;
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

// Passes as runs of the same keys, Up only on a run's first pass: (passes, "R", "L", "U", "RU",
// "LU" or "-").
std::vector<std::pair<size_t, std::string>> KeyRuns(const std::vector<TKeys>& passes) {
    std::vector<std::pair<size_t, std::string>> runs;
    size_t i = 0;
    while (i < passes.size()) {
        const TKeys keys = passes[i];
        size_t run = 1;
        while (i + run < passes.size() && !passes[i + run].up && passes[i + run].right == keys.right &&
               passes[i + run].left == keys.left)
            ++run;
        const std::string held =
            std::string(keys.right ? "R" : "") + (keys.left ? "L" : "") + (keys.up ? "U" : "");
        runs.push_back({run, held.empty() ? "-" : held});
        i += run;
    }
    return runs;
}

// The route file: see tests/quorple/data/route.txt for the format.
void WriteRoute(std::ostream& out, int stageValue, const TRoute& route) {
    out << "stage " << stageValue << "\n";
    for (const auto& [passes, keys] : KeyRuns(route.passes)) out << passes << " " << keys << "\n";
}

class ShippedStages : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        CopyBuiltSheet();
        SetUpGameObjects();
        // Movement plays the jump and landing sounds; a search makes millions of steps.
        jumpSound = nullptr;
        landSound = nullptr;
    }
};

// Each playable stage on its own: stage values 2 to 6 are regular stages 1 to 5, 7 the bonus.
class ShippedStage : public ShippedStages, public ::testing::WithParamInterface<int> {};

// From the start at least 50 pickups must be in reach, and wherever the hero goes from there it
// must be able to get back or still find 50: a stage the hero can be shut into otherwise ends
// only when the time runs out.
TEST_P(ShippedStage, FiftyPickupsStayInReachWhereverTheHeroGoes) {
    const int stageValue = GetParam();
    const TStage stage(stageValue);
    const TStateGraph graph;
    const std::vector<bool> reached = ReachablePickups(stage, graph);
    const int count = static_cast<int>(std::count(reached.begin(), reached.end(), true));
    std::string unreached;
    for (int i = 0; i < stage.PickupCount(); ++i)
        if (!reached[i]) unreached += " " + stage.CellOf(i);
    std::printf("stage value %d: %d hero states, %d of %d pickups reachable%s%s\n", stageValue, graph.Size(),
                count, stage.PickupCount(), unreached.empty() ? "" : "; out of reach at cells", unreached.c_str());
    EXPECT_GE(count, kPickupsToFinish) << count << " of " << stage.PickupCount() << " pickups reachable";

    for (const TTrap& trap : Traps(stage, graph)) {
        if (trap.pickups >= kPickupsToFinish) continue;
        std::string keys;
        for (const auto& [passes, held] : KeyRuns(graph.PathTo(trap.entry)))
            keys += (keys.empty() ? "" : ", ") + std::to_string(passes) + " " + held;
        // The hero's collision box spans heroX + 4 to + 11 and heroY + 5 to + 15.
        ADD_FAILURE() << "a trap with " << trap.pickups << " pickups in it, in columns "
                      << (trap.left + 4) / 8 << " to " << (trap.right + 11) / 8 << " and rows "
                      << (trap.top + 5) / 8 << " to " << (trap.bottom + 15) / 8
                      << ", entered from the start by the passes " << keys
                      << " (each run: passes, keys held, Up pressed on its first pass only)";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedStage, ::testing::Range(kFirstRegularStage, kBonusStage + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kBonusStage ? std::string("Bonus")
                                                              : "Stage" + std::to_string(info.param - 1);
                         });

struct TPitCase {
    const char* name;
    int depth;    // rows from the top of the step beside the pit down to the pit's floor
    int pickups;  // lying on the pit's floor
    bool trapped;
};
void PrintTo(const TPitCase& pit, std::ostream* out) { *out << pit.name; }

// The search itself on a stage of the test's own: from the start the hero climbs two steps, two
// and four rows high, and can drop into a pit between the higher one and a wall it can't pass.
// A jump rises 21 pixels, so a pit two rows (16 pixels) deep lets it out and three rows don't.
class PitTest : public ShippedStages, public ::testing::WithParamInterface<TPitCase> {};

TEST_P(PitTest, IsATrapOnlyWhenTheHeroCantClimbOutOrFinishInIt) {
    const TPitCase& pit = GetParam();
    SetCells(0, 0, 64, 48, kOpenCell);
    SetCells(0, 0, 64, 1, kSolidCell);
    SetCells(0, 47, 64, 1, kSolidCell);
    SetCells(0, 0, 1, 48, kSolidCell);
    SetCells(63, 0, 1, 48, kSolidCell);
    SetCells(6, 45, 2, 2, kSolidCell);
    SetCells(8, 43, 2, 4, kSolidCell);
    SetCells(10, 43 + pit.depth, 2, 4 - pit.depth, kSolidCell);
    SetCells(12, 1, 1, 46, kSolidCell);
    const int bottomRow = 42 + pit.depth;
    const TStage stage(std::vector<std::pair<int32_t, int32_t>>(pit.pickups, {80, bottomRow * 8}));
    const TStateGraph graph;

    int traps = 0;
    for (const TTrap& trap : Traps(stage, graph)) {
        EXPECT_EQ(trap.pickups, pit.pickups);
        EXPECT_EQ((trap.bottom + 15) / 8, bottomRow) << "the trap lies in the pit";
        if (trap.pickups < kPickupsToFinish) ++traps;
    }
    EXPECT_EQ(traps, pit.trapped ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PitTest,
                         ::testing::Values(TPitCase{"OneJumpDeep", 2, 0, false},
                                           TPitCase{"ThreeRowsDeep", 3, 0, true},
                                           TPitCase{"FourRowsDeep", 4, 1, true},
                                           TPitCase{"FourRowsDeepWithFiftyPickups", 4, 50, false}),
                         [](const ::testing::TestParamInfo<TPitCase>& info) {
                             return std::string(info.param.name);
                         });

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
