#pragma once

#include <string>
#include <vector>

// `marrowquintel store list|get KEY|set KEY VALUE|unset KEY`: the saved progress and settings
// read and edited from the command line, through the store's own crash-safe writer. `typeFlag`
// is "", "int", "bool" or "string" (the type of a new key for `set`). Prints to stdout (list,
// get) and returns the exit status: 0 done, 1 a key that is absent or a store that cannot be
// written, 2 a command used wrongly.
int runStoreCommand(const std::vector<std::string>& args, const std::string& typeFlag);
