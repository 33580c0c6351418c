#pragma once
// SIGTERM and SIGINT (a terminal's Ctrl+C) turned into a request the program
// asks about, for a program that must finish writing before it ends. Once it
// has, it ends as the signal would have ended it.

#include <functional>
#include <thread>

// Catches both signals from now on.
void CatchTermination();
// True once either has come.
bool TerminationRequested();
// Ends the process by the signal that came, as if it had not been caught;
// returns when none came.
void EndAsTerminated();

// Runs `body` on a thread of its own that takes none of the signals, so
// that they reach the thread that asks about them. (Windows gives them a
// thread of their own anyway.)
std::thread ThreadWithoutSignals(std::function<void()> body);
