#pragma once

#include <string>

// Orders 8-bit strings the way Windows' word sort (lstrcmpA) does for the
// texts this program sorts: game names, descriptions, folder and file names.
//
//  1. Hyphens and apostrophes are left out at first ("co-op" sorts with "coop").
//  2. What remains is compared ignoring the case of ASCII letters; punctuation
//     and symbols come before digits, digits before letters, and bytes above
//     127 after letters in byte order.
//  3. On a tie, the first position whose letter case differs decides: lower
//     case comes first ("abc" before "Abc").
//  4. Still tied, the string without hyphens or apostrophes comes first, then
//     plain byte order decides, so only equal strings compare equal.
int lstrcmpA(const std::string& a, const std::string& b);
