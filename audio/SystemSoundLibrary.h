#pragma once

#include "audio/SoundLibrary.h"

// The program's one sound library, playing on the sound card (or SDL's
// dummy driver where there is none). Made on first use.
TSoundLibrary& SystemSoundLibrary();
