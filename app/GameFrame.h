#pragma once

class cApplication;

// One frame of the engine over the game controller, in the order the application's frame
// keeps: the state (or, while no state is current, the controller's scene and gameplay
// updates), input, sound and music, the location change with its entry and the first "OnStart"
// of a location, the state switch, render targets and the brightness overlay. Anything the
// application does not have (no controller, no input manager, no state) is skipped.
//
// The application's update callback calls UpdateGameFrame with the frame time and its draw
// callback DrawGameFrame; tools and tests that run the game call the same two.
void UpdateGameFrame(cApplication& application, float dt);

// Fires "OnStart" on the current location's root once (until the location is reset) and marks
// the location started and visited.
void StartCurrentLocation(cApplication& application);

// Draws the frame: black, the current state (or, while none is current, the current location
// and its transition), the brightness overlay and the cursor. False when the renderer could
// not begin a frame.
bool DrawGameFrame(cApplication& application);
