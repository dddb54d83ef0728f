/*
 * Knows no user: getpwuid returns null whatever the number.
 */
#pragma once
struct passwd { char* pw_dir; };
inline passwd* getpwuid(int) { return nullptr; }
