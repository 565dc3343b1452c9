#pragma once
#include <memory>
#include <string>
#include <vector>

class cObject;

// One location of the game in the controller's registry: where its object file is, its root
// object once loaded (owned here), the game state it plays in and the progress flags the save
// keeps. Not copyable: the record owns the root.
struct stLocationRecord {
    stLocationRecord();
    ~stLocationRecord();
    stLocationRecord(const stLocationRecord&) = delete;
    stLocationRecord& operator=(const stLocationRecord&) = delete;

    bool started = false;
    int game_state = 27;       // 27: none
    std::string folder;        // directory part of source, with its last separator
    std::string source;
    std::unique_ptr<cObject> root;
    int hotkey = 0;
    bool bonus = false;
    bool save_also = false;
    bool visited = false;
    bool is_zoom = false;
    bool locked_on_map = false;
    int type_state = 27;
    std::vector<std::string> linked_locations;
};
