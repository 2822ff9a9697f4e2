// The game's sound effects, each a mono signal at 44.1 kHz before level normalisation.
#pragma once

#include <vector>

namespace soundgen {

using Mono = std::vector<float>;

Mono soundHitSimple();      // soft knock of a shot against a bubble
Mono soundStarUp();         // sparkling rising arpeggio as the progress bar passes a star
Mono soundHitStone();       // dry stone clack with a low thud
Mono soundLevelCleared();   // brassy major fanfare
Mono soundLevelFailed();    // slow descending minor phrase ending on a sagging note
Mono soundRescue();         // happy upward chirp with a sparkle: a creature set free
Mono soundRowEliminator();  // rising filtered-noise sweep with a zipping tone
Mono soundBomb();           // low boom with a rumbling noise tail
Mono soundBubblePop();      // short upward "bloop"
Mono soundCageBlast();      // metallic clang with a noise burst
Mono soundExchange();       // two crossing glides: the bubbles trade places
Mono soundHiddenReveal();   // shimmering upward bell run
Mono soundLazyHit();        // sluggish wobbling low "bwomp"
Mono soundPortal();         // swirling whoosh that lands on a chime
Mono soundShoot();          // quick "thwip"
Mono soundSpecialObject();  // two-note bell chime
Mono soundButton();         // short soft click
Mono soundStar(int n);      // n = 1, 2, 3: chimes that rise from star to star
Mono soundReady();          // a voice-like "re-dy" over a low beep
Mono soundGo();             // a voice-like "go!" over a high beep

}  // namespace soundgen
