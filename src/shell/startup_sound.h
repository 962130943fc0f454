// The start-up sound.
#pragma once

// Plays the program's start-up sound without waiting for it. The sound goes to the desktop's sound
// server (paplay) or to ALSA (aplay), whichever is installed, as a separate process; when neither is
// there, no audio device exists or the program runs without a display, nothing is heard and nothing is
// reported.
void PlayStartupSound();
