#pragma once
// The character type the process runs with. Without it a C++ program keeps the "C" locale, in
// which the desktop's libraries take the UTF-8 window title for Latin-1 and leave out the
// title's UTF-8 form (_NET_WM_NAME), so window managers show it garbled. Nothing else the
// programs do reads it, so only the window takes it, and other runs open no locale files.

namespace relief {

// Takes LC_CTYPE from the environment (LC_ALL, LC_CTYPE, LANG) when it is a UTF-8 one, and
// C.UTF-8 otherwise, where the system has it. Only the character type: numbers keep the "C"
// form, so a report reads "70.086" under every locale, as the programs always wrote it.
void use_utf8_character_type();

}  // namespace relief
