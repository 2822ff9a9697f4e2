#include "headless/player_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "headless/split_mix.h"

namespace {

// The seed is salted with "human_ai" in ASCII, so that a player's draws differ from the game's.
constexpr std::uint64_t kHumanSalt = 0x6875'6d61'6e5f'6169ull;
// A uniform draw keeps the top 53 bits, a double's mantissa, as a share of 2^53.
constexpr int kDroppedBits = 11;
constexpr double kMantissaStep = 0x1.0p-53;

}  // namespace

std::optional<PlayerModel> PlayerModel::named(const std::string& name) {
    if (name == "perfect") return perfect();
    if (name == "human") return human();
    return std::nullopt;
}

PlayerRandom::PlayerRandom(std::uint64_t seed) : state_(seed ^ kHumanSalt) {
    state_ = next();
}

std::uint64_t PlayerRandom::next() {
    return splitMix64(state_);
}

double PlayerRandom::uniform() {
    return static_cast<double>(next() >> kDroppedBits) * kMantissaStep;
}

double PlayerRandom::gaussian() {
    constexpr double kTwoPi = 6.28318530717958647692;
    const double u1 = 1.0 - uniform();  // (0, 1]: the logarithm stays finite
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
}

namespace {

// A landing that does something for the player: a person keeps the loaded colour for it.
bool ofUse(const ShotPlanner::Outlook& o) {
    return o.group > 0 || o.dropped > 0 || o.taken > 0 || o.targets > 0 || o.wins;
}

ShotPlanner::Choice humanShot(const ShotPlanner& planner, const PlayerModel& player,
                              PlayerRandom& random) {
    // Every shot draws the same three numbers, whatever it does with them, so that one shot's
    // choice never shifts the draws of the shots after it.
    const double careless = random.uniform();
    const double pick = random.uniform();
    const double error = random.gaussian();

    const std::vector<ShotPlanner::Aim> aims = planner.sweep();
    ShotPlanner::Choice choice = planner.bestOf(aims, true, false);
    if (!choice.valid) return choice;
    if (!ofUse(choice.outlook)) {
        const ShotPlanner::Choice other = planner.bestOf(aims, false, true);
        if (other.valid && other.swap && ofUse(other.outlook)) choice = other;
    }
    if (careless < player.carelessShare) {
        std::vector<const ShotPlanner::Aim*> landing;
        for (const ShotPlanner::Aim& aim : aims)
            if (aim.flight.lands) landing.push_back(&aim);
        if (!landing.empty()) {
            const auto i =
                std::min(landing.size() - 1,
                         static_cast<std::size_t>(pick * static_cast<double>(landing.size())));
            choice.angle = landing[i]->angle;
            choice.touch = landing[i]->touch;
            choice.flight = landing[i]->flight;
            choice.outlook = ShotPlanner::Outlook{};
        }
    }
    // The hand's error: let go a little off the aimed angle. An angle no finger can reach (at
    // the very edge of the screen) is let go at the aimed one.
    const double angle = choice.angle + player.aimSigmaDegrees * error;
    eng::Vec2 touch;
    if (planner.touchPointFor(angle, &touch)) {
        choice.angle = angle;
        choice.touch = touch;
    }
    return choice;
}

}  // namespace

ShotPlanner::Choice chooseShot(const ShotPlanner& planner, const PlayerModel& player,
                               PlayerRandom& random) {
    if (player.kind == PlayerModel::Kind::Human) return humanShot(planner, player, random);
    return planner.plan();
}
