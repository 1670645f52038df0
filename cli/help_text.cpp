/*
 * Fits help text to the terminal and writes it out. wrap_help splits the text at its newlines and
 * hands each line to wrap_line, which breaks it at spaces and indents what follows by
 * continuation_indent.
 */
#include "cli/help_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace relief::cli {

namespace {

// Where a line's continuation starts: under its description when it has one.
std::size_t continuation_indent(std::string_view line) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == 0 || indent == std::string_view::npos)
        return 0;
    // For "  --size N  The side" indent is 2, the gap is found at 10 and the description at 12, so
    // continuation lines start at column 12.
    const std::size_t gap = line.find("  ", indent);
    if (gap == std::string_view::npos)
        return indent;
    const std::size_t description = line.find_first_not_of(' ', gap);
    return description == std::string_view::npos ? indent : description;
}

void wrap_line(std::string_view line, std::size_t columns, std::string& out) {
    const std::size_t indent = continuation_indent(line);
    bool first = true;
    while (true) {
        // The indent is capped at half the width so that a far-right description still leaves
        // room: with 80 columns and an indent of 50, continuation lines get 40.
        const std::size_t room = first ? columns : columns - std::min(indent, columns / 2);
        if (line.size() <= room) {
            out += line;
            return;
        }
        // The last space that leaves the line within the room; else the first after it.
        std::size_t cut = line.rfind(' ', room);
        // A space within the leading indent is no place to break, as it would put out a blank line
        // and move no text.
        const std::size_t text_start = first ? line.find_first_not_of(' ') : 0;
        if (cut == std::string_view::npos || cut <= text_start)
            cut = line.find(' ', room);
        if (cut == std::string_view::npos) {
            out += line;
            return;
        }
        std::string_view head = line.substr(0, cut);
        while (!head.empty() && head.back() == ' ')
            head.remove_suffix(1);
        out += head;
        out += '\n';
        out.append(std::min(indent, columns / 2), ' ');
        line.remove_prefix(cut);
        // When only spaces are left, find_first_not_of gives npos; the min keeps the removal
        // within the line.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        first = false;
    }
}

}  // namespace

int help_columns() {
    struct winsize size {};
    if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0)
        return std::max<int>(size.ws_col, kNarrowestHelpColumns);
    return kDefaultHelpColumns;
}

std::string wrap_help(std::string_view text, int columns) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        wrap_line(text.substr(0, end), static_cast<std::size_t>(columns), out);
        if (end == std::string_view::npos)
            break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

bool write_standard_output(std::string_view text, std::string& error) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // The flush runs even after a short fwrite, and its result counts: stdout is buffered, so a
    // full disk may show only here.
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout))
        return true;
    error = std::string("cannot write to standard output: ") + std::strerror(errno);
    return false;
}

}  // namespace relief::cli
