#include "hosts/process/character_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace relief {

namespace {

bool character_type_is_utf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

void use_utf8_character_type() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && character_type_is_utf8())
        return;
    // The title is UTF-8 whatever the user's locale; everything else the programs print is
    // ASCII, which every locale's character type reads alike.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        std::setlocale(LC_CTYPE, "C");
}

}  // namespace relief
