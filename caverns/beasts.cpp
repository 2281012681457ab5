// Beasts: their creation, the timed random walk of them all, one step, and the touch of the player.
// Relies on beasts, walls, the player's cell, light and the flash of state.h, and the platform clock.
#include "routines.h"

namespace {

// Clock readings wrap at 32 bits, so the sum is taken unsigned and read as signed.
int32_t ClockPlus(int32_t reading, int32_t ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(reading) + static_cast<uint32_t>(ms));
}

// A friendly beast moves every 300 ms, a hostile one every 100 ms.
int32_t MoveInterval(int32_t kind) { return kind * 100 + 200; }

// One beast's turn: when its interval has run out, restart it and take one random step.
void Wander(TBeast& beast) {
    if (MsSince(beast.Timer) <= MoveInterval(beast.Kind)) return;
    const int32_t d = RandomInt(-1, 1);
    beast.Timer = MillisecondClock();  // whatever the step does: one into rock waits a whole interval
    if (d != 0) beast.Move(d, 0);
    else beast.Move(0, RandomInt(-1, 1));
}

}  // namespace

// A beast on cell (x, y) whose first move comes 0 to 100 ms later than its interval, so the
// beasts of a world don't all move in the same frame.
int32_t TBeast::Create(int32_t x, int32_t y, int32_t kind) {
    auto beast = std::make_shared<TBeast>();
    beast->X = x;
    beast->Y = y;
    beast->Kind = kind;
    const int32_t now = MillisecondClock();
    beast->Timer = ClockPlus(now, RandomInt(0, 100));
    beasts->AddLast(beast);
    return 0;
}

// Every beast, in list order, gets its chance to move; a friendly beast that touches the player
// leaves the list during the walk, and the walk goes on with the one after it.
int32_t TBeast::Update() {
    const std::shared_ptr<TList<TBeast>> walked = beasts;
    for (const auto& beast : *walked) Wander(*beast);
    return 0;
}

// A step onto an open cell; a step of (0, 0) keeps the beast where it is and still touches a
// player standing there.
int32_t TBeast::Move(int32_t dx, int32_t dy) {
    if (walls(X + dx, Y + dy) != 0) return 0;
    X += dx;
    Y += dy;
    if (X == playerX && Y == playerY) TOETEN();
    return 0;
}

// The touch: a friendly beast feeds the light and vanishes, a hostile one drains it and stays.
int32_t TBeast::TOETEN() {
    const int32_t kind = Kind;  // read before the list lets go of this beast
    light += static_cast<float>(kind * 20);
    if (kind == 1) beasts->Remove(this);
    flashRed = 181;
    flashGreen = kind > 0 ? 181 : 0;
    return 0;
}
