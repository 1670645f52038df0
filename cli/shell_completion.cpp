/*
 * Turns a CLI11 command definition into a completion script for bash, zsh or fish. commands_of
 * first reduces the app to plain CompletedCommand records, and the three script writers read only
 * those, so they work from the same options and words. Each writer turns a Value into its own
 * shell's action through bash_action, zsh_action or fish_value. The zsh and fish writers need
 * relief itself at index 0, and the bash and fish writers know it by its empty name.
 */
#include "cli/shell_completion.h"

#include <sstream>
#include <vector>

namespace relief::cli {

namespace {

// What goes after an option, or in a positional argument's place.
enum class Takes {
    Nothing,  // a flag
    Text,     // a number, a list of keys: nothing to offer
    Words,    // one of the words
    Files,
    Folders,
};

// value_of keeps the fields in step: takes is Words exactly when words is not empty. A default
// Value is a flag, with nothing after it.
struct Value {
    Takes takes = Takes::Nothing;
    std::vector<std::string> words;
    std::string name;  // a positional argument's, for zsh's message
};

// Short names come before long ones, dashes included. The zsh writer reads names.back() for the
// message and to spot --help, so that order matters.
struct CompletedOption {
    std::vector<std::string> names;  // "-o", "--output"
    std::string description;
    Value value;
};

// The order of positionals is their order on the command line: the bash script numbers them from
// 0, the zsh script from 1.
struct CompletedCommand {
    std::string name;  // empty for relief itself
    std::string description;
    std::vector<CompletedOption> options;
    std::vector<Value> positionals;
};

// The words an IsMember check allows, as CLI11 shows them in the type name: "TEXT:{a,b,c}".
std::vector<std::string> member_words(const std::string& type_name) {
    std::vector<std::string> words;
    const std::size_t open = type_name.find(":{");
    // Without a ":{" open is npos, and a search starting there finds nothing either.
    const std::size_t close = type_name.find('}', open);
    if (open == std::string::npos || close == std::string::npos)
        return words;
    // For "TEXT:{a,b}" open is 4 and close is 9, so substr(6, 3) gives "a,b".
    std::istringstream list(type_name.substr(open + 2, close - open - 2));
    for (std::string word; std::getline(list, word, ',');)
        words.push_back(word);
    return words;
}

// Only the part before the first ':' counts; a type name without one is used whole, since find
// then gives npos. A base not listed here becomes Text, which offers nothing.
Takes takes_of(const std::string& type_name) {
    const std::string base = type_name.substr(0, type_name.find(':'));
    if (base == "FILE" || base == "IMAGE" || base == "PNG")
        return Takes::Files;
    if (base == "DIR")
        return Takes::Folders;
    return Takes::Text;
}

Value value_of(const CLI::Option& option, const std::vector<std::string>& subcommands) {
    if (option.get_expected_max() == 0)
        return {};  // a flag
    Value value;
    // With true, CLI11 gives the positional name, so an option that has only dashed names leaves
    // this empty and cannot match "command" below.
    value.name = option.get_name(true);
    value.words = member_words(option.get_type_name());
    // The positional of relief help names a subcommand.
    if (value.words.empty() && value.name == "command")
        value.words = subcommands;
    // A list of words wins over the base type, so this comes after both ways of filling words.
    value.takes = value.words.empty() ? takes_of(option.get_type_name()) : Takes::Words;
    return value;
}

// Sorts a command's CLI11 options into positionals and dashed options. CLI11 keeps short and long
// names without their dashes, so they are put back here. With top set the name stays empty, which
// is how the script writers recognise relief itself.
CompletedCommand command_of(const CLI::App& command, const std::vector<std::string>& subcommands,
                            bool top) {
    CompletedCommand completed;
    if (!top)
        completed.name = command.get_name();
    completed.description = command.get_description();
    for (const CLI::Option* option : command.get_options()) {
        // An option with both a dashed and a positional name is completed as a dashed one only.
        if (!option->nonpositional()) {
            completed.positionals.push_back(value_of(*option, subcommands));
            continue;
        }
        CompletedOption named;
        for (const std::string& name : option->get_snames())
            named.names.push_back("-" + name);
        for (const std::string& name : option->get_lnames())
            named.names.push_back("--" + name);
        named.description = option->get_description();
        named.value = value_of(*option, subcommands);
        completed.options.push_back(std::move(named));
    }
    return completed;
}

// relief itself first, then each subcommand that is not hidden.
std::vector<CompletedCommand> commands_of(const CLI::App& app) {
    // The names are gathered before any command is described, because value_of may need the full
    // list for a positional called "command". The empty filter asks CLI11 for the subcommands
    // defined, not just those parsed on this command line; an empty group marks a hidden one.
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({}))
        if (!command->get_group().empty())
            names.push_back(command->get_name());
    std::vector<CompletedCommand> commands{command_of(app, names, true)};
    for (const CLI::App* command : app.get_subcommands({}))
        if (!command->get_group().empty())
            commands.push_back(command_of(*command, names, false));
    return commands;
}

// An empty list gives an empty string; "-o" and "--output" with " | " give "-o | --output", which
// is a bash case pattern.
std::string joined(const std::vector<std::string>& words, const char* between) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : between) + word;
    return text;
}

// text in single quotes for a POSIX shell.
std::string shell_quoted(std::string_view text) {
    // Inside single quotes only the quote itself is special, so each one closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// ---- bash

std::string bash_action(const Value& value) {
    // Gives the shell command for one case branch. Where there is nothing to offer it is ":", the
    // shell's no-op.
    switch (value.takes) {
        case Takes::Words:
            // The words travel as one quoted argument, which compgen -W splits again at the
            // spaces.
            return "_relief_words " + shell_quoted(joined(value.words, " "));
        case Takes::Files:
            return "_relief_files -f";
        case Takes::Folders:
            return "_relief_files -d";
        case Takes::Nothing:
        case Takes::Text:
            break;
    }
    return ":";
}

// The case patterns have the form command:something, with nothing before the colon for relief
// itself, so the same option name can differ between commands. The generated function walks the
// words before the cursor to set command and positional, then tries three things in order: the
// value of the option just before the cursor, option names, and positional arguments.
std::string bash_script(const std::vector<CompletedCommand>& commands) {
    std::ostringstream out;
    // For --output=fi bash hands over --output, = and fi: prev is "=", so the option is taken from
    // two words back. For a bare --output= the current word is "=" itself and is emptied, while
    // prev already holds the option.
    out << "# bash completion for relief, written by relief completion bash from the command's\n"
           "# own definition.\n\n"
           "_relief_words() {\n"
           "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
           "}\n\n"
           "_relief_files() {\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    mapfile -t COMPREPLY < <(compgen \"$1\" -- \"$cur\")\n"
           "}\n\n"
           "_relief() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    # --option=value comes as three words: bash breaks words at '='.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    fi\n"
           "    local command= positional=0 word i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        case $command:$word in\n";
    // The options that take a value: the value (after '=' or not) is no positional argument.
    std::vector<std::string> taking;
    // Flags are left out; the general option branch further down skips them as single words.
    for (const CompletedCommand& command : commands)
        for (const CompletedOption& option : command.options)
            if (option.value.takes != Takes::Nothing)
                for (const std::string& name : option.names)
                    taking.push_back(command.name + ":" + name);
    // A branch without a pattern would be a bash syntax error, so it is written only when there is
    // one. With --output, = and x at words 3, 4 and 5, i moves to 4, then to 5, and the loop's own
    // step goes on to 6.
    if (!taking.empty())
        out << "            " << joined(taking, " | ")
            << ")\n"
               "                i=$((i + 1))\n"
               "                [[ ${COMP_WORDS[i]} == = ]] && i=$((i + 1))\n"
               "                continue\n"
               "                ;;\n";
    // These follow the branch above because case takes the first match, and that branch must also
    // skip the value. "-?*" asks for a character after the dash, so a lone "-" is not taken for an
    // option. The first bare word becomes the command and later ones raise positional.
    out << "            *:-?*) continue ;;\n"
           "            :*) command=$word ;;\n"
           "            *) positional=$((positional + 1)) ;;\n"
           "        esac\n"
           "    done\n"
           "    case $command:$prev in\n";
    for (const CompletedCommand& command : commands)
        for (const CompletedOption& option : command.options) {
            // When prev is a flag no branch matches, and the steps further down complete the
            // current word.
            if (option.value.takes == Takes::Nothing)
                continue;
            std::vector<std::string> patterns;
            for (const std::string& name : option.names)
                patterns.push_back(command.name + ":" + name);
            // Each branch returns, so the later steps cannot replace the offers for a value, even
            // when the value typed starts with a dash.
            out << "        " << joined(patterns, " | ") << ")\n"
                << "            " << bash_action(option.value) << "\n"
                << "            return\n"
                   "            ;;\n";
        }
    out << "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        case $command in\n";
    for (const CompletedCommand& command : commands) {
        std::vector<std::string> names;
        for (const CompletedOption& option : command.options)
            names.insert(names.end(), option.names.begin(), option.names.end());
        // For relief itself the quoted name is '', a pattern that matches an empty $command.
        out << "            " << shell_quoted(command.name) << ") _relief_words "
            << shell_quoted(joined(names, " ")) << " ;;\n";
    }
    out << "        esac\n"
           "        return\n"
           "    fi\n"
           "    case $command:$positional in\n";
    std::vector<std::string> subcommands;
    for (const CompletedCommand& command : commands)
        if (!command.name.empty())
            subcommands.push_back(command.name);
    // Until a command is typed the subject is ":0", and the subcommand names are offered.
    out << "        :*) _relief_words " << shell_quoted(joined(subcommands, " ")) << " ;;\n";
    // i counts from 0: after "relief run one" and a space, run has set command and one has raised
    // positional to 1, so the branch looked for is run:1.
    for (const CompletedCommand& command : commands)
        for (std::size_t i = 0; i < command.positionals.size(); ++i)
            out << "        " << command.name << ":" << i << ") "
                << bash_action(command.positionals[i]) << " ;;\n";
    out << "    esac\n"
           "}\n\n"
           "complete -F _relief relief\n";
    return out.str();
}

// ---- zsh

// text with a backslash before each of the characters given (and before a backslash).
std::string zsh_escaped(std::string_view text, std::string_view special) {
    // With "[]" as special, a [b] becomes a \[b\].
    std::string out;
    for (const char c : text) {
        if (c == '\\' || special.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// Gives the tail of an _arguments spec, ":message:action". An empty tail tells _arguments that no
// value follows. The lone space as the action for Text shows the message and offers no matches.
std::string zsh_action(const Value& value, const std::string& message) {
    switch (value.takes) {
        case Takes::Words:
            return ":" + message + ":(" + joined(value.words, " ") + ")";
        case Takes::Files:
            return ":" + message + ":_files";
        case Takes::Folders:
            return ":" + message + ":_files -/";
        case Takes::Text:
            return ":" + message + ": ";
        case Takes::Nothing:
            break;
    }
    return "";
}

// One _arguments word for each option and each positional argument.
std::vector<std::string> zsh_argument_words(const CompletedCommand& command) {
    std::vector<std::string> words;
    for (const CompletedOption& option : command.options) {
        const bool takes = option.value.takes != Takes::Nothing;
        std::vector<std::string> names;
        // A name of two characters is a short one. To _arguments "-o+" means the value follows in
        // the same word or the next, and "--output=" that it follows an equals sign or is the next
        // word.
        for (const std::string& name : option.names)
            names.push_back(name + (!takes ? "" : name.size() == 2 ? "+" : "="));
        // --help and --version answer alone.
        const bool alone = option.names.back() == "--help" || option.names.back() == "--version";
        // The leading list says what is no longer offered once this option is present: "(- *)"
        // rules out the options and arguments, "(-o --output)" the option's other spelling.
        const std::string excluded = alone              ? "(- *)"
                                     : names.size() > 1 ? "(" + joined(option.names, " ") + ")"
                                                        : "";
        // Square brackets delimit the description, so those inside it are escaped. substr(2) drops
        // the dashes: "--output" gives the message "output".
        const std::string rest = "[" + zsh_escaped(option.description, "[]") + "]" +
                                 zsh_action(option.value, option.names.back().substr(2));
        // The braces stay outside the quotes so that zsh expands them: '(-o
        // --output)'{-o+,--output=}'[...]' becomes two specs with the same exclusions and
        // description.
        if (names.size() > 1)
            words.push_back(shell_quoted(excluded) + "{" + joined(names, ",") + "}" +
                            shell_quoted(rest));
        else
            words.push_back(shell_quoted(excluded + names.front() + rest));
    }
    // _arguments numbers positionals from 1. A first argument named relief that takes files gives
    // '1:relief:_files'.
    for (std::size_t i = 0; i < command.positionals.size(); ++i)
        words.push_back(
            shell_quoted(std::to_string(i + 1) +
                         zsh_action(command.positionals[i], command.positionals[i].name)));
    return words;
}

// The script completes in two levels. The outer _arguments handles relief's own options, sending
// the first bare word to the command state and the rest to the argument state, where $line[1]
// selects the subcommand's own _arguments call. ret turns 0 once a step has succeeded.
std::string zsh_script(const std::vector<CompletedCommand>& commands) {
    std::ostringstream out;
    out << "#compdef relief\n"
           "# zsh completion for relief, written by relief completion zsh from the command's own\n"
           "# definition.\n\n"
           "_relief() {\n"
           "    local curcontext=$curcontext state line ret=1\n"
           "    typeset -A opt_args\n"
           "    _arguments -C \\\n";
    for (const std::string& word : zsh_argument_words(commands.front()))
        out << "        " << word << " \\\n";
    // The double colon in '*::' makes zsh cut its word list down to the subcommand and what
    // follows, so the inner _arguments counts the subcommand's positionals from 1.
    out << "        '1: :->command' \\\n"
           "        '*:: :->argument' && ret=0\n"
           "    case $state in\n"
           "        command)\n"
           "            local -a commands=(\n";
    // Index 0 is relief itself, so subcommands start at 1. _describe splits an entry at a colon
    // into word and description, hence the escaping of colons in the description.
    for (std::size_t i = 1; i < commands.size(); ++i)
        out << "                "
            << shell_quoted(commands[i].name + ":" + zsh_escaped(commands[i].description, ":"))
            << "\n";
    out << "            )\n"
           "            _describe -t commands command commands && ret=0\n"
           "            ;;\n"
           "        argument)\n"
           "            curcontext=${curcontext%:*:*}:relief-$line[1]:\n"
           "            case $line[1] in\n";
    for (std::size_t i = 1; i < commands.size(); ++i) {
        out << "                " << commands[i].name << ")\n"
            << "                    _arguments \\\n";
        for (const std::string& word : zsh_argument_words(commands[i]))
            out << "                        " << word << " \\\n";
        // Each word above ends in a line continuation, so this line completes the same _arguments
        // command.
        out << "                        && ret=0\n"
               "                    ;;\n";
    }
    out << "            esac\n"
           "            ;;\n"
           "    esac\n"
           "    return ret\n"
           "}\n\n"
           "_relief \"$@\"\n";
    return out.str();
}

// ---- fish

std::string fish_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// The arguments of complete for what a value takes.
std::string fish_value(const Value& value) {
    // -x asks for a value and keeps files out. -F brings files back for this option, since the
    // script turns them off for relief as a whole; -r makes the value required.
    switch (value.takes) {
        case Takes::Words:
            return " -x -a " + fish_quoted(joined(value.words, " "));
        case Takes::Files:
            return " -r -F";
        case Takes::Folders:
            return " -x -a '(__fish_complete_directories)'";
        case Takes::Text:
            return " -x";
        case Takes::Nothing:
            break;
    }
    return "";
}

// The result is a flat list of complete lines, each with its own -n condition for when it applies,
// instead of one function that tracks the position as in bash and zsh.
std::string fish_script(const std::vector<CompletedCommand>& commands) {
    std::vector<std::string> subcommands;
    for (std::size_t i = 1; i < commands.size(); ++i)
        subcommands.push_back(commands[i].name);
    std::ostringstream out;
    out << "# fish completion for relief, written by relief completion fish from the command's "
           "own\n# definition.\n\n"
           "# Files only where an option or an argument takes one.\n"
           "complete -c relief -f\n";
    for (const CompletedCommand& command : commands) {
        // The first condition holds while no subcommand has been typed, the second once the named
        // one is on the line.
        const std::string condition = command.name.empty()
                                          ? "__fish_use_subcommand"
                                          : "__fish_seen_subcommand_from " + command.name;
        out << "\n";
        if (command.name.empty())
            for (std::size_t i = 1; i < commands.size(); ++i)
                out << "complete -c relief -n " << condition << " -a " << commands[i].name << " -d "
                    << fish_quoted(commands[i].description) << "\n";
        for (const CompletedOption& option : command.options) {
            out << "complete -c relief -n " << fish_quoted(condition);
            // "-o" becomes "-s o" and "--output" becomes "-l output".
            for (const std::string& name : option.names)
                out << (name.size() == 2 ? " -s " + name.substr(1) : " -l " + name.substr(2));
            out << fish_value(option.value) << " -d " << fish_quoted(option.description) << "\n";
        }
        // A positional argument is offered until one of its words is there (the command's own
        // name aside: relief help help); files always.
        for (const Value& positional : command.positionals) {
            // Positionals that take text or folders get no line of their own.
            if (positional.takes == Takes::Words) {
                const std::string words = joined(positional.words, " ");
                std::vector<std::string> others;
                // For relief help with the words run and help, both are offered but only run ends
                // the offer; help is on the line from the start and would end it at once.
                for (const std::string& word : positional.words)
                    if (word != command.name)
                        others.push_back(word);
                out << "complete -c relief -n "
                    << fish_quoted(condition + "; and not __fish_seen_subcommand_from " +
                                   joined(others, " "))
                    << " -a " << fish_quoted(words) << "\n";
            } else if (positional.takes == Takes::Files) {
                // -F overrides the script's general -f while the condition holds.
                out << "complete -c relief -n " << fish_quoted(condition) << " -F\n";
            }
        }
    }
    return out.str();
}

}  // namespace

// A shell name other than "bash" or "zsh" gets the fish script; an unknown name is not reported
// here.
std::string completion_script(const CLI::App& app, std::string_view shell) {
    const std::vector<CompletedCommand> commands = commands_of(app);
    if (shell == "bash")
        return bash_script(commands);
    if (shell == "zsh")
        return zsh_script(commands);
    return fish_script(commands);
}

}  // namespace relief::cli
