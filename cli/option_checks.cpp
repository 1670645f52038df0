/*
 * Builds CLI11 validators, which return an empty string to accept a value and a message to refuse
 * it. The two numeric ones read the value with read_real first, so the range is consulted only
 * about finite numbers; key_list wraps is_key_list, which walks the entries one comma at a time.
 */
#include "cli/option_checks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace relief::cli {

namespace {

// A finite real number, the whole text of it and nothing else.
bool read_real(const std::string& text, double& number) {
    if (text.empty() || text.front() == ' ')
        return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end short of the text's
    // end. An overflowing value comes back infinite and is refused with the infinities and NaN.
    return end == text.c_str() + text.size() && std::isfinite(number);
}

std::string not_a_number(const std::string& value) {
    return "Value " + value + " is not a number";
}

}  // namespace

CLI::Validator real_in(const CLI::Range& range) {
    return CLI::Validator(
        [range](std::string& value) -> std::string {
            double number = 0.0;
            if (!read_real(value, number))
                return not_a_number(value);
            return range(value);
        },
        range.get_description());
}

CLI::Validator whole_in(const CLI::Range& range) {
    return CLI::Validator(
        [range](std::string& value) -> std::string {
            double number = 0.0;
            if (!read_real(value, number))
                return not_a_number(value);
            const bool digits_only = value.find_first_not_of("0123456789") == std::string::npos;
            // A negative number is left for the range to judge: -1 against 1 to 10 is reported as
            // out of range, while 2.5 and 1e3 are refused here as not whole.
            if (!digits_only && number >= 0)
                return "Value " + value + " is not a whole number";
            return range(value);
        },
        range.get_description());
}

bool is_key_list(std::string_view text) {
    std::size_t position = 0;
    while (true) {
        const std::size_t comma = text.find(',', position);
        std::string_view digits = text.substr(
            position, comma == std::string_view::npos ? std::string_view::npos : comma - position);
        // N:c is tried before Nx so that the x of "9:x" is taken as the character. Entries are
        // split at commas first, so a comma cannot be the character: "9:," leaves "9:", which is
        // refused.
        if (digits.size() >= 2 && digits[digits.size() - 2] == ':' && digits.back() >= ' ' &&
            digits.back() <= '~')
            digits.remove_suffix(2);
        else if (!digits.empty() && digits.back() == 'x')
            digits.remove_suffix(1);
        uint32_t frames = 0;
        const auto [end, result] =
            std::from_chars(digits.data(), digits.data() + digits.size(), frames);
        // Parsing into an unsigned type accepts no sign, and 4294967296 is out of range. An empty
        // entry, as in "1,,2" or after a trailing comma, is refused too.
        if (digits.empty() || result != std::errc{} || end != digits.data() + digits.size())
            return false;
        if (comma == std::string_view::npos)
            return true;
        position = comma + 1;
    }
}

CLI::Validator key_list() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            if (is_key_list(value))
                return "";
            return "Value " + value +
                   " is not a list of frame counts N, Nx or N:c, such as 0,120x,500,9:v";
        },
        "");
}

}  // namespace relief::cli
