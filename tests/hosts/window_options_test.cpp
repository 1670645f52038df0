// RELIEF_ASPECT and RELIEF_SCALING: the accepted words, the defaults, and the errors.

#include "hosts/window/window_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace relief {
namespace {

// Feeds made-up environments to read_window_options through a lookup callback, so the process's
// real variables play no part. Each row pairs an environment with its expected outcome, and the
// accepted flag decides whether the two options or the error text is compared.
struct OptionsCase {
    std::map<std::string, std::string> environment;
    bool accepted;
    // Compared only in accepted rows; refused rows leave both options as {}.
    Aspect aspect;
    Scaling scaling;
    const char* error;
};

TEST(WindowOptions, ReadsTheWordsAndRefusesOthersByName) {
    // An empty value must give the same defaults as an unset one, and 'Square' is refused because
    // case counts.
    const OptionsCase cases[] = {
        {{}, true, Aspect::FourByThree, Scaling::Sharp, ""},
        {{{"RELIEF_ASPECT", ""}, {"RELIEF_SCALING", ""}},
         true,
         Aspect::FourByThree,
         Scaling::Sharp,
         ""},
        {{{"RELIEF_ASPECT", "4:3"}}, true, Aspect::FourByThree, Scaling::Sharp, ""},
        {{{"RELIEF_ASPECT", "square"}, {"RELIEF_SCALING", "nearest"}},
         true,
         Aspect::Square,
         Scaling::Nearest,
         ""},
        {{{"RELIEF_SCALING", "linear"}}, true, Aspect::FourByThree, Scaling::Linear, ""},
        {{{"RELIEF_SCALING", "sharp"}}, true, Aspect::FourByThree, Scaling::Sharp, ""},
        {{{"RELIEF_ASPECT", "16:10"}},
         false,
         {},
         {},
         "RELIEF_ASPECT: '16:10' is not one of 4:3, square"},
        {{{"RELIEF_ASPECT", "Square"}},
         false,
         {},
         {},
         "RELIEF_ASPECT: 'Square' is not one of 4:3, square"},
        {{{"RELIEF_SCALING", "bilinear"}},
         false,
         {},
         {},
         "RELIEF_SCALING: 'bilinear' is not one of sharp, nearest, linear"},
    };
    for (const OptionsCase& c : cases) {
        // Gives nullptr for an unset name but "" for an empty one. The pointer refers to the row's
        // own string, which outlives the call.
        const auto get = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        // Fresh for each row, so an earlier message cannot satisfy a later comparison.
        std::string error;
        const auto options = read_window_options(get, error);
        SCOPED_TRACE(c.error);
        // A mismatch ends the test here, before options is dereferenced while empty.
        ASSERT_EQ(options.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(options->aspect, c.aspect);
            EXPECT_EQ(options->scaling, c.scaling);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
}  // namespace relief
