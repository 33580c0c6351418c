#pragma once
// The mouse's hold on the particle nearest to it: the pull while the left
// button is held, and the line drawn from the mouse to that particle.

// Right after a frame's first particle pass: with the button held, a nearest
// particle known and more than 5 pixels away, adds a pull towards the mouse
// to its velocity (OX, OY only).
void RunDragStep();

// After the segments and the count lines: the line from the mouse to the
// nearest particle. Until the first box there is none, and no line is drawn;
// the mouse is still read.
void DrawPickLine();
