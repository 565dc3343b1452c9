-- Loads itself without end.
recursive_depth = (recursive_depth or 0) + 1
Load("lua/recursive.lua")
