#pragma once

namespace fw {

// Ends the process at once, as kill -9 would, where the environment's
// QUINDLE_KILL_AT names this point ("point", or "point@n" for the n-th time
// the process gets there): for tests of what a kill leaves. Where
// QUINDLE_STOP_AT names it so, the process QUINDLE_STOP_PID is stopped
// (SIGSTOP) there instead: a volume's daemon, for tests of a volume that
// stops answering just as the program turns to it.
void killPointForTests(const char* point);

} // namespace fw
