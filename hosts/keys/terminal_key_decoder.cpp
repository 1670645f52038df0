#include "hosts/keys/terminal_key_decoder.h"

#include <algorithm>

#include "hosts/keys/pc_keys.h"

namespace relief {

namespace {

constexpr uint8_t kEsc = 0x1B;

uint8_t plain_key(uint8_t byte) {
    if (byte == '\n' || byte == '\r')
        return pc_key::kEnter;
    if (byte == 127 || byte == 8)
        return pc_key::kBackspace;
    return byte;
}

// The final byte of a CSI sequence ends it (ECMA-48: 0x40..0x7E).
bool is_final_byte(uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

bool is_control_byte(uint8_t byte) {
    return byte < 0x20 || byte == 127;
}

// What follows an Esc to start a string: DCS, APC, OSC.
bool starts_string(uint8_t byte) {
    return byte == 'P' || byte == '_' || byte == ']';
}

constexpr uint8_t kBell = 0x07;  // ends an OSC string as ST does

// Keys named by a number are all below this; larger numbers, however many digits, stay here.
constexpr unsigned kNoKeyNumber = 1000;
// A mouse report's numbers stay below this, however many digits come.
constexpr int kLargestMouseNumber = 1 << 20;
// X10 reports send each number plus 32, the pointer's place from 1.
constexpr int kX10Offset = 32;

// Keys named by a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A and the like.
uint8_t letter_scan_code(uint8_t letter) {
    switch (letter) {
        case 'A':
            return pc_key::kUp;
        case 'B':
            return pc_key::kDown;
        case 'C':
            return pc_key::kRight;
        case 'D':
            return pc_key::kLeft;
        case 'H':
            return pc_key::kHome;
        case 'F':
            return pc_key::kEnd;
        case 'P':
            return pc_key::function_key(1);
        case 'Q':
            return pc_key::function_key(2);
        case 'R':
            return pc_key::function_key(3);
        case 'S':
            return pc_key::function_key(4);
        default:
            return 0;
    }
}

// Keys named by a number: ESC [ n ~ with n as VT220 and xterm number them.
uint8_t tilde_scan_code(unsigned number) {
    switch (number) {
        case 1:
        case 7:
            return pc_key::kHome;
        case 2:
            return pc_key::kInsert;
        case 3:
            return pc_key::kDelete;
        case 4:
        case 8:
            return pc_key::kEnd;
        case 5:
            return pc_key::kPageUp;
        case 6:
            return pc_key::kPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return pc_key::function_key(static_cast<int>(number) - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return pc_key::function_key(static_cast<int>(number) - 11);
        case 23:
        case 24:
            return pc_key::function_key(static_cast<int>(number) - 12);
        default:
            return 0;
    }
}

}  // namespace

void TerminalKeyDecoder::feed(const uint8_t* bytes, std::size_t count, std::deque<uint8_t>& keys) {
    for (std::size_t i = 0; i < count; ++i)
        feed_byte(bytes[i], keys);
}

bool TerminalKeyDecoder::feed_mouse_byte(uint8_t byte) {
    if (mouse_ == Mouse::X10) {
        if (byte < kX10Offset)
            return false;
        mouse_numbers_[mouse_field_++] = byte - kX10Offset;
        if (mouse_field_ == 3) {
            last_mouse_ = MouseReport{mouse_numbers_[1], mouse_numbers_[2]};
            mouse_ = Mouse::None;
        }
        return true;
    }
    if (byte >= '0' && byte <= '9') {
        int& number = mouse_numbers_[mouse_field_];
        number = std::min(number * 10 + (byte - '0'), kLargestMouseNumber);
        return true;
    }
    if (byte == ';' && mouse_field_ < 2) {
        ++mouse_field_;
        return true;
    }
    if ((byte == 'M' || byte == 'm') && mouse_field_ == 2) {
        last_mouse_ = MouseReport{mouse_numbers_[1], mouse_numbers_[2]};
        mouse_ = Mouse::None;
        return true;
    }
    return false;
}

void TerminalKeyDecoder::feed_byte(uint8_t byte, std::deque<uint8_t>& keys) {
    if (mouse_ != Mouse::None) {
        if (feed_mouse_byte(byte))
            return;
        // No report after all: it goes without a key, and a control byte is a key of its own.
        mouse_ = Mouse::None;
        if (is_control_byte(byte))
            feed_byte(byte, keys);
        else
            discarding_ = !is_final_byte(byte);
        return;
    }
    if (discarding_) {
        if (is_final_byte(byte))
            discarding_ = false;
        if (!is_control_byte(byte))
            return;
        // A control byte: it was no sequence after all (Alt+[ and then pasted text, say).
        discarding_ = false;
    }
    if (string_) {
        feed_string_byte(byte, keys);
        return;
    }
    if (pending_ == 0) {
        if (byte == kEsc)
            buffer_[pending_++] = byte;
        else
            keys.push_back(plain_key(byte));
        return;
    }
    if (pending_ == 1) {
        if (byte == '[' || byte == 'O') {
            buffer_[pending_++] = byte;
            return;
        }
        if (starts_string(byte)) {
            buffer_[pending_++] = byte;
            string_ = true;
            return;
        }
        // Esc and then anything else (Alt+key, or Esc typed twice): the Esc stood alone.
        pending_ = 0;
        keys.push_back(pc_key::kEscape);
        feed_byte(byte, keys);
        return;
    }
    if (is_control_byte(byte)) {
        // A control key inside a sequence means it was no sequence: Alt+[ and then Enter, say.
        flush_pending(keys);
        feed_byte(byte, keys);
        return;
    }
    if (pending_ == 2 && buffer_[1] == '[' && byte == '<') {
        pending_ = 0;
        mouse_ = Mouse::Sgr;
        mouse_field_ = 0;
        mouse_numbers_[0] = mouse_numbers_[1] = mouse_numbers_[2] = 0;
        return;
    }
    if (pending_ == 2 && buffer_[1] == '[' && byte == 'M') {
        pending_ = 0;
        mouse_ = Mouse::X10;
        mouse_field_ = 0;
        return;
    }
    // The Linux console's F1..F5 are ESC [ [ A..E: a second '[' right after the first.
    const bool console_prefix = pending_ == 2 && buffer_[1] == '[' && byte == '[';
    const bool console_function_key = pending_ == 3 && buffer_[1] == '[' && buffer_[2] == '[';
    if (pending_ == kMaxSequence) {
        // No key of ours is this long: drop it, up to and with its final byte.
        pending_ = 0;
        discarding_ = !is_final_byte(byte);
        return;
    }
    buffer_[pending_++] = byte;
    if ((is_final_byte(byte) && !console_prefix) || console_function_key) {
        finish_sequence(keys);
    }
}

void TerminalKeyDecoder::feed_string_byte(uint8_t byte, std::deque<uint8_t>& keys) {
    if (string_escape_) {
        string_escape_ = false;
        pending_ = 0;
        string_ = false;
        if (byte == '\\')
            return;  // ST: the whole string is no key
        // An Esc that starts something else ends the string unfinished, as terminals take it.
        buffer_[pending_++] = kEsc;
        feed_byte(byte, keys);
        return;
    }
    if (byte == kBell) {
        pending_ = 0;
        string_ = false;
        return;
    }
    if (byte == kEsc) {
        string_escape_ = true;
        return;
    }
    if (is_control_byte(byte)) {
        // No terminal's string holds one: Alt and a key were typed, and then this.
        flush_pending(keys);
        feed_byte(byte, keys);
        return;
    }
    // Only the start is kept, to give back should the string turn out to be typed.
    if (pending_ < kMaxSequence)
        buffer_[pending_++] = byte;
}

void TerminalKeyDecoder::finish_sequence(std::deque<uint8_t>& keys) {
    const uint8_t final_byte = buffer_[pending_ - 1];
    uint8_t scan = 0;
    if (buffer_[1] == '[' && pending_ == 4 && buffer_[2] == '[') {
        if (final_byte >= 'A' && final_byte <= 'E')
            scan = pc_key::function_key(final_byte - 'A' + 1);
    } else if (buffer_[1] == 'O' && final_byte == 'M') {
        // The keypad's Enter in application mode.
        pending_ = 0;
        keys.push_back(pc_key::kEnter);
        return;
    } else if (final_byte == '~') {
        // Only the first parameter names the key; a second one is the modifier.
        unsigned number = 0;
        for (std::size_t i = 2; i + 1 < pending_ && buffer_[i] >= '0' && buffer_[i] <= '9'; ++i) {
            number = std::min(number * 10 + (buffer_[i] - '0'), kNoKeyNumber);
        }
        scan = tilde_scan_code(number);
    } else {
        scan = letter_scan_code(final_byte);
    }
    pending_ = 0;
    if (scan != 0) {
        keys.push_back(0);
        keys.push_back(scan);
    }
}

void TerminalKeyDecoder::flush_pending(std::deque<uint8_t>& keys) {
    for (std::size_t i = 0; i < pending_; ++i)
        keys.push_back(plain_key(buffer_[i]));
    if (string_escape_)
        keys.push_back(pc_key::kEscape);
    pending_ = 0;
    discarding_ = false;
    string_ = false;
    string_escape_ = false;
    mouse_ = Mouse::None;  // a report cut short is no key
}

}  // namespace relief
