/*
 * Composes a child's environment in two steps: owned NAME=value strings first, then a pointer
 * array over them. The pointers lead into the strings themselves, so the vector must not be
 * changed while the array is in use.
 */
#include "cli/program_environment.h"

extern char** environ;

namespace relief::cli {

namespace {

bool names(const std::string& entry, const std::string& name) {
    // Requiring '=' right after the name keeps a setting for HOME from removing HOMEPAGE.
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
}

}  // namespace

std::vector<std::string> program_environment(const Settings& settings,
                                             const std::vector<std::string>& dropped) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : settings)
            replaced = replaced || names(entry, name);
        for (const auto& name : dropped)
            replaced = replaced || names(entry, name);
        if (!replaced)
            env.push_back(entry);
    }
    // Settings are not checked against dropped, so a name in both is still set.
    for (const auto& [name, value] : settings)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> environment_pointers(std::vector<std::string>& env) {
    std::vector<char*> pointers;
    pointers.reserve(env.size() + 1);
    for (auto& e : env)
        pointers.push_back(e.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace relief::cli
