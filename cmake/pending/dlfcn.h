/*
 * Gives a dladdr that finds nothing: 0 means failure, and Dl_info stays unwritten.
 */
#pragma once
struct Dl_info { const char* dli_fname; };
inline int dladdr(const void*, Dl_info*) { return 0; }
