// caverns as a player starts it, in a real X window under real keys and the close request, judged
// by the squares on the screen and the exit code. Relies on the e2e fixture.
#include <cstdint>
#include <optional>

#include "e2e_fixture.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kCell = 10;
constexpr int kColumns = kWindowWidth / kCell;
constexpr int kRows = kWindowHeight / kCell;
// The squared light radius of a fresh world, in cells.
constexpr int kFreshLight = 110;

constexpr uint32_t kPlayer = 0xFFFFFF00u;
constexpr uint32_t kLitFloor = 0xFF3F3F3Fu;
constexpr uint32_t kLitRock = 0xFFFFFFFFu;
constexpr uint32_t kRememberedFloor = 0xFF1F1F1Fu;
constexpr uint32_t kRememberedRock = 0xFF7F7F7Fu;

struct TCell {
    int x, y;  // in cells of the window
};

uint32_t CellColour(const TShot& shot, TCell cell) {
    return shot.At(cell.x * kCell + kCell / 2, cell.y * kCell + kCell / 2);
}

bool Inside(TCell cell) {
    return cell.x >= 0 && cell.x < kColumns && cell.y >= 0 && cell.y < kRows;
}

// The player: the one 10 × 10 square of pure yellow, on the cell grid; nothing when there is no
// such square (yet) or the yellow has another shape.
std::optional<TCell> FindPlayer(const TShot& shot) {
    int count = 0, left = shot.width, top = shot.height;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == kPlayer) {
                ++count;
                if (x < left) left = x;
                if (y < top) top = y;
            }
    if (count != kCell * kCell || left % kCell || top % kCell) return std::nullopt;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (shot.At(left + x, top + y) != kPlayer) return std::nullopt;
    return TCell{left / kCell, top / kCell};
}

// A lit cell: white rock, or floor at 63 grey tinted by a running flash in red and green.
bool IsLit(uint32_t colour) {
    uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    return colour == kLitRock || (blue == 63 && red >= 63 && green >= 63);
}

// The camera has caught up once the player stands in its dead zone.
bool PlayerSettled(const TShot& shot) {
    std::optional<TCell> player = FindPlayer(shot);
    return player && player->x >= 30 && player->x <= 50 && player->y >= 25 && player->y <= 35;
}

// Rock or floor, lit or remembered alike; 0 for anything else (dark, beasts, teleporters, player).
int Terrain(uint32_t colour) {
    if (colour == kLitRock || colour == kRememberedRock) return 1;
    if (colour == kLitFloor || colour == kRememberedFloor) return 2;
    return 0;
}

// Whether `after` shows the terrain of `before` moved by one cell against (dx, dy), as a camera
// step of one cell gives, and not as it stood.
bool ViewMovedByOne(const TShot& before, const TShot& after, int dx, int dy) {
    int compared = 0, shiftedMismatch = 0, unshiftedMismatch = 0;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            TCell from{x + dx, y + dy};
            if (!Inside(from)) continue;
            int now = Terrain(CellColour(after, {x, y}));
            int then = Terrain(CellColour(before, from));
            int same = Terrain(CellColour(before, {x, y}));
            if (!now || !then || !same) continue;
            ++compared;
            shiftedMismatch += now != then;
            unshiftedMismatch += now != same;
        }
    return compared > 20 && shiftedMismatch == 0 && unshiftedMismatch > 0;
}

struct TArrow {
    const char* keysym;
    int dx, dy;
};
constexpr TArrow kArrows[] = {{"Right", 1, 0}, {"Left", -1, 0}, {"Down", 0, 1}, {"Up", 0, -1}};

class CavernsEndToEnd : public EndToEnd {
protected:
    void LaunchCaverns() { Launch("caverns", 1024, 768); }

    // The first picture with the player in the dead zone and no flash tinting the light.
    TShot SettledPicture() {
        return ExpectScreen("the yellow player with the camera caught up", [](const TShot& shot) {
            if (!PlayerSettled(shot)) return false;
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kColumns; ++x) {
                    uint32_t colour = CellColour(shot, {x, y});
                    if (IsLit(colour) && colour != kLitFloor && colour != kLitRock) return false;
                }
            return true;
        });
    }
};

TEST_F(CavernsEndToEnd, WindowShowsTheYellowPlayerAndLightsOnlyCellsWithinTheRadius) {
    LaunchCaverns();
    if (IsSkipped() || HasFailure()) return;
    TShot shot = SettledPicture();
    EXPECT_EQ(window.width, kWindowWidth) << Evidence("size");
    EXPECT_EQ(window.height, kWindowHeight) << Evidence("size");
    std::optional<TCell> player = FindPlayer(shot);
    if (!player) return;
    int lit = 0;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            if (!IsLit(CellColour(shot, {x, y}))) continue;
            ++lit;
            int dx = x - player->x, dy = y - player->y;
            EXPECT_LT(dx * dx + dy * dy, kFreshLight)
                << "lit cell (" << x << ", " << y << ") of the window, player at (" << player->x
                << ", " << player->y << "); the picture: "
                << SaveShot(shot, ShotName("lit-too-far"));
        }
    // The player's eight neighbours are always in sight; beasts or teleporters may cover a few.
    EXPECT_GE(lit, 4) << "the picture: " << SaveShot(shot, ShotName("too-few-lit"));
    ExpectExitWhileHeld("Escape");
}

TEST_F(CavernsEndToEnd, AnArrowKeyStepsThePlayerOrTheViewOneCell) {
    LaunchCaverns();
    if (IsSkipped() || HasFailure()) return;
    TShot before = SettledPicture();
    std::optional<TCell> player = FindPlayer(before);
    if (!player) return;
    // An arrow towards lit floor with nothing on it, so that the step must be taken.
    const TArrow* arrow = nullptr;
    for (const TArrow& candidate : kArrows)
        if (CellColour(before, {player->x + candidate.dx, player->y + candidate.dy}) == kLitFloor) {
            arrow = &candidate;
            break;
        }
    if (!arrow) GTEST_SKIP() << "the start cell has no open neighbour in sight";
    server->Tap(arrow->keysym);
    ExpectScreen(std::string("one step after ") + arrow->keysym, [&](const TShot& after) {
        std::optional<TCell> now = FindPlayer(after);
        if (!now) return false;
        if (now->x == player->x + arrow->dx && now->y == player->y + arrow->dy) return true;
        return now->x == player->x && now->y == player->y &&
               ViewMovedByOne(before, after, arrow->dx, arrow->dy);
    });
    ExpectExitWhileHeld("Escape");
}

TEST_F(CavernsEndToEnd, TheCloseBoxEndsTheProgram) {
    LaunchCaverns();
    if (IsSkipped() || HasFailure()) return;
    ExpectScreen("the yellow player",
                 [](const TShot& shot) { return FindPlayer(shot).has_value(); });
    server->RequestClose(window.id);
    ExpectExitCodeZero("the close request");
}

}  // namespace
