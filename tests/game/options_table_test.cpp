// The options table that --help and the manual page are written from holds exactly the options
// the command line takes: each one it names is parsed (with a value where it takes one).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/options_table.h"

namespace {

// A value each kind of argument accepts.
std::string sampleValue(const std::string& argument) {
    static const std::map<std::string, std::string> samples = {
        {"N", "3"},
        {"S", "7"},
        {"K", "2"},
        {"J", "2"},
        {"DIR", "/tmp"},
        {"F", "out.png"},
        {"WxH", "540x960"},
        {"A,B,...", "90,60"},
        {"URL", "file:///nowhere.json"},
        {"P", "human,perfect"},
    };
    const auto found = samples.find(argument);
    return found == samples.end() ? "" : found->second;
}

TEST(OptionsTable, EveryOptionItNamesIsTaken) {
    int names = 0;
    for (const OptionDoc& option : optionDocs()) {
        std::stringstream list(option.names);
        std::string name;
        while (std::getline(list, name, ',')) {
            name.erase(0, name.find_first_not_of(' '));
            SCOPED_TRACE(name);
            std::vector<std::string> args{"store", name};
            if (*option.argument) {
                const std::string value = sampleValue(option.argument);
                ASSERT_FALSE(value.empty()) << "no sample for " << option.argument;
                args = {name, value};
            }
            const ParseResult parsed = parseCommandLine(args);
            EXPECT_TRUE(parsed.commandLine.has_value()) << parsed.error;
            ++names;
        }
    }
    EXPECT_GE(names, 25);
    // And the usage lists each of them.
    const std::string usage = usageText();
    for (const OptionDoc& option : optionDocs())
        EXPECT_NE(usage.find(option.names), std::string::npos) << option.names;
}

}  // namespace
