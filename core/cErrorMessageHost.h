#pragma once
#include <string>

// Where lower layers tell the player of a fault the game survives (the application, which
// sits above them, shows a message box; headless runs record it).
class cErrorMessageHost {
public:
    virtual ~cErrorMessageHost() = default;
    // Shows text to the player; an empty text shows nothing.
    virtual void ShowErrorMessage(const std::string& text) = 0;
};
