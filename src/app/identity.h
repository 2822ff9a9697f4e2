#pragma once
// The game's name as the engine uses it: the folders of its saved progress, its cache and its
// installed assets, and the name it gives the remote-settings server. Set first thing at launch.

void declareGameIdentity();
