// Picking a host from a table of entries, with hosts that stand in for the real ones: each can
// run when a variable of the environment the test fills says so, as the real ones look at
// DISPLAY or at the terminal.

#include "hosts/choice/choose_host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace relief {
namespace {

// Only a null lookup counts as unset, so a variable given an empty value still counts as set.
bool set_in(const HostSetup& setup, const char* name) {
    return setup.environment(name) != nullptr;
}

// How the window stand-in was last asked whether it can run.
enum class Asked { Not, ForTheBest, ByName };
// Kept at namespace scope because kWindow's lambda is outside any function and has no local to
// capture. It outlives a case, so each case resets it before choosing.
Asked window_asked = Asked::Not;

const HostEntry kWindow{
    "window",
    [](const HostSetup& setup, bool named, std::string& reason) {
        // Recorded before the answer is worked out, so a refusal leaves its trace too.
        window_asked = named ? Asked::ByName : Asked::ForTheBest;
        reason = "cannot reach a display";
        // A display is enough either way, but a video driver counts only when the window was asked
        // for by name. With SDL_VIDEODRIVER=x11 alone the answer is no; with RELIEF_DISPLAY=window
        // added it is yes.
        return set_in(setup, "DISPLAY") || (named && set_in(setup, "SDL_VIDEODRIVER"));
    },
    nullptr,
    [](const EnvironmentLookup& environment, std::string& error) {
        const char* aspect = environment("RELIEF_ASPECT");
        // Written whatever the outcome, so the text means something only when the function returns
        // false. An unset aspect passes, and so does 4:3.
        error = "RELIEF_ASPECT: bad";
        return aspect == nullptr || std::string(aspect) == "4:3";
    },
};
const HostEntry kTerminal{
    "terminal",
    [](const HostSetup& setup, bool, std::string& reason) {
        reason = "standard input and output must be a terminal";
        return set_in(setup, "TTY");
    },
    nullptr,
};
// Can run in any environment, so a choice without a name ends here at the latest.
const HostEntry kHeadless{"none", [](const HostSetup&, bool, std::string&) { return true; },
                          nullptr};
// The order matters: without a name the first entry that can run wins, and the refusal of an
// unknown name lists the entries in this order.
const HostEntry* const kTable[] = {&kWindow, &kTerminal, &kHeadless};

struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* chosen;  // nullptr when refused
    const char* error;   // the refusal, or "" when chosen
    Asked window_asked;
};

class ChooseHost : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseHost, PicksTheNamedOrTheFirstThatCanRun) {
    const Case& c = GetParam();
    // The pointers handed out point into the case's own map, which outlives the lookup and the
    // options read through it.
    const EnvironmentLookup lookup = [&c](const char* name) -> const char* {
        const auto it = c.environment.find(name);
        return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    std::string error;
    const std::optional<HostOptions> options = read_host_options(lookup, error);
    // Holds for the refused cases too: a name such as vga gets through the reading of the options,
    // and it is choose_host that turns it down.
    ASSERT_TRUE(options.has_value()) << error;
    window_asked = Asked::Not;
    const HostEntry* entry = choose_host(kTable, HostSetup{*options, lookup, "Test"}, error);
    if (c.chosen == nullptr) {
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(error, c.error);
    } else {
        ASSERT_NE(entry, nullptr) << error;
        EXPECT_EQ(entry->name, c.chosen);
    }
    // Catches a host probed without need: naming terminal or none must leave the window unasked,
    // even with DISPLAY set.
    EXPECT_EQ(window_asked, c.window_asked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseHost,
    ::testing::Values(
        Case{"DesktopGivesTheWindow",
             {{"DISPLAY", ":0"}, {"TTY", "1"}},
             "window",
             "",
             Asked::ForTheBest},
        Case{"NoDesktopGivesTheTerminal", {{"TTY", "1"}}, "terminal", "", Asked::ForTheBest},
        Case{"NeitherGivesNoDisplay", {}, "none", "", Asked::ForTheBest},
        Case{"DriverAloneIsNoDesktop", {{"SDL_VIDEODRIVER", "x11"}}, "none", "", Asked::ForTheBest},
        Case{"NamedWindowMayUseTheDriver",
             {{"RELIEF_DISPLAY", "window"}, {"SDL_VIDEODRIVER", "x11"}},
             "window",
             "",
             Asked::ByName},
        Case{"NamedWindowThatCannotRun",
             {{"RELIEF_DISPLAY", "window"}, {"TTY", "1"}},
             nullptr,
             "RELIEF_DISPLAY=window: cannot reach a display",
             Asked::ByName},
        Case{"NamedTerminalWithoutOne",
             {{"RELIEF_DISPLAY", "terminal"}, {"DISPLAY", ":0"}},
             nullptr,
             "RELIEF_DISPLAY=terminal: standard input and output must be a terminal",
             Asked::Not},
        Case{"NamedNoneEvenWithADesktop",
             {{"RELIEF_DISPLAY", "none"}, {"DISPLAY", ":0"}},
             "none",
             "",
             Asked::Not},
        Case{"UnknownName",
             {{"RELIEF_DISPLAY", "vga"}},
             nullptr,
             "RELIEF_DISPLAY: 'vga' is not one of window, terminal, none",
             Asked::Not}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(HostSettings, EveryHostsSettingsAreCheckedWhicheverIsChosen) {
    std::string error;
    EXPECT_TRUE(check_host_settings(
        kTable, [](const char*) { return nullptr; }, error));
    // No host is named or chosen here, yet the window's bad aspect alone makes the check fail.
    EXPECT_FALSE(check_host_settings(
        kTable,
        [](const char* name) -> const char* {
            return std::string(name) == "RELIEF_ASPECT" ? "5:4" : nullptr;
        },
        error));
    EXPECT_EQ(error, "RELIEF_ASPECT: bad");
}

}  // namespace
}  // namespace relief
