#pragma once
// SIGTERM and SIGINT (a terminal's Ctrl+C) turned into a request the program
// asks about, for a program that must finish writing before it ends. Once it
// has, it ends as the signal would have ended it.

// Catches both signals from now on.
void CatchTermination();
// True once either has come.
bool TerminationRequested();
// Ends the process by the signal that came, as if it had not been caught;
// returns when none came.
void EndAsTerminated();
