/*
 * Builds the shown name byte by byte through one four-byte buffer, copying each view into the
 * result before the next byte overwrites it.
 */
#include "shown_name.h"

namespace tomrel32 {

std::string_view shown_byte(char byte, char (&room)[4])
{
    constexpr char hex_digits[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    room[0] = byte;
    // Compared unsigned, so bytes from 0x80 up, negative where char is signed, pass as they are.
    if (value >= 0x20 && value != 0x7f)
        return {room, 1};
    room[0] = '\\';
    switch (byte) {
    case '\n': room[1] = 'n'; return {room, 2};
    case '\r': room[1] = 'r'; return {room, 2};
    case '\t': room[1] = 't'; return {room, 2};
    default: break;
    }
    room[1] = 'x';
    room[2] = hex_digits[value >> 4];
    room[3] = hex_digits[value & 0xf];
    return {room, 4};
}

std::string shown_name(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    char room[4];
    for (const char byte : name)
        shown += shown_byte(byte, room);
    return shown;
}

} // namespace tomrel32
