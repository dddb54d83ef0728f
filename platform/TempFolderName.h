#pragma once

// The name of the program's temporary folder inside the user's one.
inline constexpr char kTempFolderName[] = "TW14TMP32";
