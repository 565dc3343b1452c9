-- Loads a second file without naming a group: it inherits this file's group.
nested_before = true
nested_child_ok = Load("lua/sets_global.lua")
