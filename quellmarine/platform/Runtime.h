#pragma once

// What the game takes from the C runtime of the system it was first written for, with that
// runtime's behaviour: its 15-bit random sequence, a millisecond clock of wall time since the
// start (the Linux C clock counts CPU time, which would make the frame time wrong), and the
// console pause that waits for a key.
namespace runtime {

constexpr int randMax = 32767;

// Seeds and draws the runtime's linear congruential sequence: 0 .. 32767.
void srand(unsigned int seed);
int rand();

// Milliseconds since the process started, 1000 a second.
long clock();
// Replaces the clock's source (tests drive frame times this way); null restores wall time.
void setClockSource(long (*source)());

// The console's "pause": prompts and waits for one key on a terminal (one line of anything else);
// returns at once when standard input is closed or at its end.
void pause();

}  // namespace runtime
