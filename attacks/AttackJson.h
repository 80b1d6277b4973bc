#pragma once

#include "attacks/AttackBook.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The attacks file: one JSON object, the same for the program's own file and for an export of
// one character or all.
//
//     {"format":"tarvex-attacks","version":1,"characters":[
//      {"name":"Thug","note":"","attacks":[
//       {"name":"Punch","note":"","dice":4,"partial_die":"none","damage":"normal",
//        "stun_multiple":"base","ocv":5,"use_hit_location":false,"hit_location":"normal",
//        "explosion":false,"clear_dice_after_roll":false,
//        "knockback":{"in_air":false,...},"power":null,"target_dcv":null}]}]}
//
// A reader takes an attack's members in any order and gives a missing one the sheet's value at
// start; "name" is needed. An unknown member is refused in a file of this version and passed over
// in a newer one.

inline constexpr std::string_view kAttacksFormat = "tarvex-attacks";
inline constexpr std::int64_t kAttacksVersion = 1;
// A file larger than this is refused unread.
inline constexpr std::size_t kMaxAttacksFileBytes = 8u << 20;

// The whole file: one line of JSON.
std::string AttacksFileText(std::span<const Character> characters);

struct AttacksRead {
    std::vector<Character> characters;
    std::int64_t version = 0;  // as the file says, once it said one
    std::string error;         // what is wrong, in a sentence; empty when read
    bool Read() const { return error.empty(); }
    bool Newer() const { return version > kAttacksVersion; }
};

AttacksRead ReadAttacksText(std::string_view text);
