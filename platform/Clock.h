#pragma once

#include <ctime>

// The calendar time of a moment in the user's time zone.
std::tm LocalTime(std::time_t moment);
