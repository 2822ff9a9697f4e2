#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "headless/shot_planner.h"

// Who plays a try of the automatic player.
//
// The perfect player takes the planner's best landing over both bubbles of the magazine and lets
// go exactly at its angle: an upper bound no person reaches.
//
// The human player is a careful person aiming with the guide. Per shot it looks at the current
// shot only: the best landing of the loaded bubble, swapping to the holder's bubble only when the
// loaded colour has no use (no group, nothing dropped or taken, no target); it knows what the board
// shows and nothing more (a hidden or question bubble's colour is unknown until it turns). It
// lets go with a Gaussian error of `aimSigmaDegrees` on the angle, and a share `carelessShare` of
// its shots are careless: fired at a random angle among those that land on the board. Its draws
// come from a generator of its own seeded by the try's seed, so a try replays exactly and the
// game's own random numbers are the same whoever plays.
struct PlayerModel {
    enum class Kind { Perfect, Human };
    Kind kind = Kind::Perfect;
    double aimSigmaDegrees = 0;
    double carelessShare = 0;

    static PlayerModel perfect() { return {}; }
    // A careful mouse player with the aiming guide: 1 degree of aim error, 1 shot in 20 careless.
    static PlayerModel human() { return {Kind::Human, 1.0, 0.05}; }
    // "perfect" or "human"; nothing for another name.
    static std::optional<PlayerModel> named(const std::string& name);
    const char* name() const { return kind == Kind::Human ? "human" : "perfect"; }
};

// The human model's own random numbers: a SplitMix64 stream, the same on every platform.
class PlayerRandom {
  public:
    // The seed is mixed first: seeds next to each other must not give streams that are one
    // step apart.
    explicit PlayerRandom(std::uint64_t seed);
    std::uint64_t next();
    double uniform();   // [0, 1)
    double gaussian();  // mean 0, deviation 1 (Box-Muller)

  private:
    std::uint64_t state_;
};

// The shot a player model takes on the board the planner sees: the landing it goes for (with
// whether to swap first) and the angle it lets go at. `valid` is false when nothing can be aimed.
ShotPlanner::Choice chooseShot(const ShotPlanner& planner, const PlayerModel& player,
                               PlayerRandom& random);
