#pragma once

class HelloWorld;

// How the simulator and the automatic player read a level in play between shots, as a player
// waits: the level is over (decided, out of moves or target met); a touch ending above the
// cannon strip would fire now; the board is quiet (no shot, no queued burst or release, no
// effect or falling bubble on its way, no action that will end by itself still running).
class BoardWatch {
  public:
    explicit BoardWatch(const HelloWorld* scene) : scene_(scene) {}

    bool levelOver() const;
    bool mayFire() const;
    bool quiet() const;

  private:
    // Nodes of running effects that the end-of-level check waits for.
    bool effectNodesPresent() const;
    // A falling bubble still on its way down to the buckets (or, on a rotating board, where the
    // level itself moves the loose bubbles, off the screen).
    bool bubblesFalling() const;

    const HelloWorld* scene_;
};
