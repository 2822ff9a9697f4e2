#pragma once

#include <string>
#include <vector>

// Every option of the command line, once: `--help` prints its usage from this table and the
// build writes the OPTIONS and ENVIRONMENT sections of the manual page from it (tools/manpage),
// so the two cannot drift apart. Plain text only (no markup); an option's argument in
// `argument` is shown in italics in the manual page.
struct OptionDoc {
    const char* names;     // "--level", or several: "--int, --bool, --string"
    const char* argument;  // "N", "WxH", ... or "" for a switch
    const char* help;      // --help's one line
    const char* manual;    // the manual page's paragraph
};

// The game and its commands with their arguments, as the usage's first lines show them.
struct CommandDoc {
    const char* synopsis;  // "check-level FILE... [--seed S] [--sheet F] [--screenshot F]"
    const char* more;      // the rest, on a line of its own in --help ("" for none)
};

// An environment variable the game reads.
struct EnvironmentDoc {
    const char* name;
    const char* manual;
};

const std::vector<CommandDoc>& commandDocs();
const std::vector<OptionDoc>& optionDocs();
const std::vector<EnvironmentDoc>& environmentDocs();

// The usage text --help prints.
std::string usageFromTable();

// The manual page's OPTIONS and ENVIRONMENT sections and its SYNOPSIS, in roff.
std::string manualSynopsis();
std::string manualOptions();
std::string manualEnvironment();
