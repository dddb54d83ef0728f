#pragma once

#include <string>

// The address to hand to the desktop for a web address taken from an
// archive or a label: http, https, ftp and mailto addresses as they are, an
// address beginning with "www." with "http://" before it. Anything else (a
// local file, a program, another scheme) gives an empty text: it is not opened.
std::string WebAddressToOpen(const std::string& text);
