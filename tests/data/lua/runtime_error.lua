-- Runs until the call of a missing function on line 3.
runtime_before = true
no_such_function()
runtime_after = true
