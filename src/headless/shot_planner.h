#pragma once

#include <utility>
#include <vector>

#include "engine/base/geometry.h"

class HelloWorld;

// The automatic player's eye and judgement. It looks only at what a player sees: the board (its
// bubbles where they are drawn, the board's turn and scroll, the top-row markers), the two
// bubbles of the magazine, the cannon, the walls and the moves and target on the panel. For an
// aim angle it flies a copy of the shot's flight (the same step per frame, the same wall bounce,
// the same collision reach and snapping rules) to the cell where the shot would settle, and
// scores that landing by what it would set off on a copy of the board.
class ShotPlanner {
  public:
    // Where a shot would end.
    struct Flight {
        bool lands = false;  // false: lost off the screen, or no free cell beside the hit
        bool atTop = false;  // reached the top row of a scrolling board without a touch
        eng::Vec2 hitCell{-1, -1};
        eng::Vec2 cell{-1, -1};             // where it settles (column, row)
        bool grows = false;                 // a rotating board gains a row before the shot settles
        int frames = 0;                     // frames in flight
        std::vector<eng::Vec2> glassCells;  // code-16 bubbles it flies through (they burst)
    };

    // What one shot would bring, in the planner's own units; higher is better.
    struct Outlook {
        double value = 0;
        int group = 0;    // bubbles that burst
        int dropped = 0;  // bubbles that fall or float away
        int taken = 0;    // bubbles the reactions beside a shot take (a blast, a sweep, wood)
        int targets = 0;  // targets gained (less those lost)
        bool wins = false;
    };

    struct Choice {
        bool valid = false;
        bool swap = false;  // fire the holder's bubble: swap first
        double angle = 90;
        eng::Vec2 touch;  // the on-screen point to let go at
        Flight flight;
        Outlook outlook;
    };

    explicit ShotPlanner(HelloWorld* scene);

    // The on-screen point above the cannon strip along `angle` from the cannon, or false when a
    // finger on the screen cannot aim there.
    bool touchPointFor(double angleDegrees, eng::Vec2* point) const;
    // The flight of a shot let go at `touch` (the direction is the cannon-to-touch vector, as
    // the scene computes it).
    // `path`, when given, receives the shot's position in the scene at each frame's landing pass.
    Flight predict(const eng::Vec2& touch, std::vector<eng::Vec2>* path = nullptr) const;
    Outlook evaluate(const Flight& flight, int code) const;
    // One angle of a sweep a finger can aim at, and the flight of a shot let go there.
    struct Aim {
        double angle;
        eng::Vec2 touch;
        Flight flight;
    };
    // Every angle from 1 to 179 degrees in steps of `stepDegrees` that a finger can aim at.
    // Flights do not depend on the bubble's colour: one sweep serves both bubbles.
    std::vector<Aim> sweep(double stepDegrees = 0.25) const;
    // The best landing of `aims` for the loaded bubble (`loaded`) and, when it may be swapped in,
    // the holder's (`holder`), aimed at the middle of the widest run of angles that reach it.
    Choice bestOf(const std::vector<Aim>& aims, bool loaded, bool holder,
                  double stepDegrees = 0.25) const;
    // The best shot over a fine sweep of angles with the loaded bubble and, when it may be
    // swapped in, the holder's bubble.
    Choice plan(double stepDegrees = 0.25) const;

  private:
    struct Cell {
        int code = -1;
        int category = 0;
    };
    using Grid = std::vector<std::vector<Cell>>;
    class Forecast;

    Grid snapshot(int extraRows) const;
    bool valid(const eng::Vec2& cell, int extraRows) const;
    bool freeCell(const eng::Vec2& cell, int extraRows) const;
    eng::Vec2 nearestSlot(const eng::Vec2& hitCell, bool shotIsLeft, bool shotIsAbove,
                          int extraRows) const;
    // A grid bubble as the collision test sees it.
    struct Target {
        eng::Vec2 at;  // in the board layer
        eng::Vec2 cell;
        bool glass;  // bursts at a touch and lets the shot fly on
    };
    const std::vector<Target>& boardTargets() const;
    // The first bubble within collision reach of `at` (board space) in the collision test's
    // order; glass bubbles on the way are broken (noted in `broken` and the flight) and passed.
    bool touchesBoard(const eng::Vec2& at, std::vector<bool>& broken, Flight& flight) const;
    // The game's landing pass for a shot at `at`: the top row of a scrolling board, or a touch.
    bool landingPass(const eng::Vec2& at, bool walls, std::vector<bool>& broken,
                     Flight& flight) const;
    // Where a shot that landed at `at` settles: a rotating board may grow a row first, then the
    // shot snaps to a free cell by the game's rules.
    void settle(const eng::Vec2& at, Flight& flight) const;
    std::pair<long, long> bucketOf(const eng::Vec2& point) const;

    HelloWorld* scene_;
    int type_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    mutable bool targetsReady_ = false;
    mutable std::vector<Target> targets_;
    // The targets by bucket, row by row of buckets from (bucketX0_, bucketY0_).
    mutable std::vector<std::vector<std::size_t>> buckets_;
    mutable float bucket_ = 1;
    // Below this height (board space) a shot is out of reach of every bubble and below the top
    // row: its landing pass finds nothing without looking.
    mutable float quietBelow_ = -1e30f;
    mutable long bucketX0_ = 0, bucketY0_ = 0, bucketColumns_ = 0, bucketRows_ = 0;
    // Scratch list of the bubbles within reach, kept between frames of a flight.
    mutable std::vector<std::size_t> near_;
};
