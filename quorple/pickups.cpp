// Pickups: created while a stage map is decoded, then animated, drawn and collected each play pass.
// Relies on pickupList, the tile and hero strips, the counters and the platform's overlap test.
#include "routines.h"
#include "state.h"

namespace {

constexpr int32_t kHeroCollisionFrame = 16;    // the standing frame, whatever the screen shows
constexpr int32_t kPickupCollisionFrame = 37;  // the first animation frame
constexpr int32_t kPickupFirstFrame = 37;

// Whether the hero's standing frame touches the pickup's first frame, both placed in world pixels.
bool HeroTouches(const SPR& pickup) {
    return FramesOverlap(heroStrip, static_cast<float>(heroX), static_cast<float>(heroY),
                         kHeroCollisionFrame, tileStrip, static_cast<float>(pickup.X),
                         static_cast<float>(pickup.Y), kPickupCollisionFrame);
}

// Counts and scores one pickup, takes it off the list and plays its sound.
void CollectPickup(const SPR& pickup) {
    collected = collected + 1;
    score = score + timeLeft / 60;
    pickupList->Remove(&pickup);
    StartSound(pickupSound);
}

}  // namespace

int32_t AddPickup(int32_t column, int32_t row) {
    auto pickup = std::make_shared<SPR>();
    pickup->X = column * 8;
    pickup->Y = row * 8;
    pickupList->AddLast(pickup);
    return 0;
}

// Animates and draws every pickup; those the hero touches are collected during the same walk.
void UpdatePickups(int32_t ox, int32_t oy) {
    for (const std::shared_ptr<SPR>& item : *pickupList) {
        std::shared_ptr<SPR> pickup = item;  // keeps the record alive past its removal
        pickup->A = pickup->A + 1;
        int32_t frame = kPickupFirstFrame + ((pickup->A / 4) & 3);
        DrawFrame(tileStrip, static_cast<float>(pickup->X + ox), static_cast<float>(pickup->Y + oy),
                  frame);
        if (HeroTouches(*pickup)) CollectPickup(*pickup);
    }
}
